/*
 * Builds the whole text of a Wireshark Lua script in memory. DissectorLua writes the project first
 * as Lua tables (project, frames, group_ports, ports) and then appends the fixed program kBody,
 * which reads those four locals, so their names and field names are a contract between the C++
 * code and the Lua text. When a packet comes, that program picks a group by port, walks its index
 * of leading CONST bytes, matches the frames filed along the way, and looks for the closest frame
 * if none fits. Title, group, frame, area and peer texts go through LuaString or CommentText on
 * their way into the script. ParseDissectorPort is the separate first step that turns a port
 * argument into the struct DissectorLua takes.
 */
#include "workbench/dissector_lua.h"

#include <algorithm>
#include <cstdio>

#include "workbench/frame_matcher.h"

namespace kora {

namespace {

// A Lua string literal of any bytes: decimal escapes, three digits each so
// that a digit after one cannot run into it.
std::string LuaString(const std::string& bytes) {
  std::string out = "\"";
  // The loop variable is unsigned so that bytes from 0x80 up reach %03u as 128..255; as a signed
  // char they would be printed as huge numbers.
  for (unsigned char c : bytes) {
    // The quote, the backslash and whatever lies outside 0x20..0x7E are escaped, so the literal is
    // plain ASCII and yields the same bytes again. For example A"1 becomes "A\0341": the quote is
    // byte 34, and the three digits keep the 1 after it separate.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // A backslash, three digits and the closing zero take 5 of the 8 bytes, as c is 255 at most.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03u", c);
      out += escape;
    }
  }
  return out + "\"";
}

// A text for a Lua line comment: no line break may end it early.
std::string CommentText(const std::string& text) {
  std::string out;
  // Bytes from 0x80 up are kept as they are, so UTF-8 text stays readable in the comment; a line
  // feed, a carriage return or a tab turns into a question mark.
  for (unsigned char c : text) out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  return out;
}

// The matcher of frame_matcher.cpp in Lua: the same rules, the same index on
// the leading CONST bytes, the same closest frame and the same words for a
// miss. Wireshark allows one protocol of a name, so one kora protocol serves
// every kora dissector loaded: the one loaded last decodes, and every packet
// says that another project's frames were loaded too.
const char* const kBody = R"lua(
local function bytes(n)
  if n == 1 then return "1 byte" end
  return n .. " bytes"
end

local function index(list)
  local root = { frames = {}, children = {} }
  for i, f in ipairs(list) do
    f.fixed, f.variable = 0, false
    for _, seg in ipairs(f.segments) do
      if seg.len == nil then f.variable = true end
      if not f.variable then
        -- A segment before any variable length always falls in the same place.
        seg.offset = f.fixed
        seg.label = string.format("Segment %d: %s, offset %d, %s", seg.n, seg.t, f.fixed,
          bytes(seg.len))
        f.fixed = f.fixed + seg.len
      end
    end
    if not f.variable then
      f.spans = {}
      for i, seg in ipairs(f.segments) do
        f.spans[i] = { seg = seg, offset = seg.offset, len = seg.len }
      end
    end
    if not f.unreachable then
      local node = root
      for _, seg in ipairs(f.segments) do
        if seg.data == nil then break end
        for k = 1, #seg.data do
          local b = seg.data:byte(k)
          local next = node.children[b]
          if next == nil then
            next = { frames = {}, children = {} }
            node.children[b] = next
          end
          node = next
        end
      end
      node.frames[#node.frames + 1] = i
    end
  end
  return root
end

local function register(proto)
  DissectorTable.get("udp.port"):add_for_decode_as(proto)
  DissectorTable.get("tcp.port"):add_for_decode_as(proto)
  for _, port in ipairs(ports) do
    DissectorTable.get(port[1] .. ".port"):add(port[2], proto)
  end
end

-- Each script has globals of its own; what the Lua state shares is package.loaded.
local loaded = package.loaded["kora.dissector"]
if loaded ~= nil then
  loaded.take(project, frames, index(frames), group_ports)
  register(loaded.proto)
  return
end

local ok, kora = pcall(Proto, "kora", "Kora frames")
if not ok then
  report_failure("kora dissector for " .. project .. ": another kora dissector, written by an " ..
    "older kora, is loaded, and this one is not used; remove one of them")
  return
end

local state = { project = project, frames = frames, index = index(frames), others = {},
  group_ports = group_ports,
  proto = kora }

function state.take(other, list, root, gports)
  state.others[#state.others + 1] = state.project
  state.project, state.frames, state.index, state.group_ports = other, list, root, gports
  report_failure("kora dissectors for " .. table.concat(state.others, ", ") .. " and " ..
    other .. " are loaded; packets are decoded with the frames of " .. other ..
    ", loaded last; remove the others (kora dissector --install puts one in " ..
    "~/.local/lib/wireshark/plugins)")
end
package.loaded["kora.dissector"] = state

local pf_group = ProtoField.string("kora.group", "Group")
local pf_frame = ProtoField.string("kora.frame", "Frame")
local pf_direction = ProtoField.string("kora.direction", "Direction")
local pf_segment = ProtoField.bytes("kora.segment", "Segment")
local pf_number = ProtoField.uint8("kora.segment.number", "Number")
local pf_type = ProtoField.string("kora.segment.type", "Type")
local pf_offset = ProtoField.uint32("kora.segment.offset", "Offset")
local pf_length = ProtoField.uint32("kora.segment.length", "Length")
local pf_area = ProtoField.string("kora.area", "Area")
local pf_note = ProtoField.string("kora.note", "Note")
local pf_closest = ProtoField.string("kora.closest", "Closest frame")
local pf_project = ProtoField.string("kora.project", "Project")
kora.fields = { pf_group, pf_frame, pf_direction, pf_segment, pf_number, pf_type, pf_offset,
  pf_length, pf_area, pf_note, pf_closest, pf_project }

local ex_nomatch = ProtoExpert.new("kora.nomatch", "No frame matches",
  expert.group.PROTOCOL, expert.severity.WARN)
local ex_projects = ProtoExpert.new("kora.projects", "Kora dissectors of several projects",
  expert.group.PROTOCOL, expert.severity.ERROR)
kora.experts = { ex_nomatch, ex_projects }

-- spans, or nil with how far the frame got and how many segments it matched;
-- with explain, why not as well. A frame of fixed length splits every message
-- it takes alike, so its spans are made once.
local function match(f, s, explain)
  local n = #s
  if f.unreachable then
    return nil, -1, 0, f.why
  end
  local spans = f.spans
  if spans == nil then spans = {} end
  local matched = 0
  local offset = 0
  for _, seg in ipairs(f.segments) do
    local left = n - offset
    local len = seg.len
    if len == nil then
      if left == 0 then
        if not explain then return nil, n, matched end
        return nil, n, matched, string.format(
          "segment %d %s needs 1 byte or more at offset %d, the message has none left",
          seg.n, seg.t, offset)
      end
      len = left
    end
    if seg.data ~= nil then
      local upto = math.min(len, left)
      if upto > 0 and s:sub(offset + 1, offset + upto) ~= seg.data:sub(1, upto) then
        local i = 1
        while seg.data:byte(i) == s:byte(offset + i) do i = i + 1 end
        if not explain then return nil, offset + i - 1, matched end
        return nil, offset + i - 1, matched, string.format(
          "segment %d %s: the byte at offset %d is %02X, the frame has %02X", seg.n, seg.t,
          offset + i - 1, s:byte(offset + i), seg.data:byte(i))
      end
    end
    if left < len then
      if not explain then return nil, n, matched end
      local has = "none"
      if left > 0 then has = bytes(left) end
      return nil, n, matched, string.format("segment %d %s needs %s at offset %d, the message has %s left",
        seg.n, seg.t, bytes(len), offset, has)
    end
    matched = matched + 1
    if f.spans == nil then spans[matched] = { seg = seg, offset = offset, len = len } end
    offset = offset + len
  end
  if offset ~= n then
    if not explain then return nil, offset, matched end
    local last = f.segments[#f.segments]
    return nil, offset, matched, string.format("%s left over at offset %d after segment %d %s",
      bytes(n - offset), offset, last.n, last.t)
  end
  return spans
end

-- The group whose port the packet is on, if any: only its frames are tried.
local function group_for(pinfo)
  local tcp = pinfo.port_type == 2
  for _, p in ipairs(state.group_ports) do
    if p.tcp == tcp and
        ((pinfo.dst_port == p.port and (p.peer == nil or tostring(pinfo.src) == p.peer)) or
         (pinfo.src_port == p.port and (p.peer == nil or tostring(pinfo.dst) == p.peer))) then
      return p.group
    end
  end
  return nil
end

-- The frames whose leading CONST bytes the message carries and whose length it has.
local function matches(s, only)
  local n = #s
  local list = state.frames
  local found = {}
  local node, depth = state.index, 0
  while true do
    for _, i in ipairs(node.frames) do
      local f = list[i]
      if (only == nil or f.group == only) and
          ((f.variable and n > f.fixed) or (not f.variable and n == f.fixed)) then
        local spans = match(f, s, false)
        if spans then found[#found + 1] = { i = i, spans = spans } end
      end
    end
    if depth == n then break end
    node = node.children[s:byte(depth + 1)]
    if node == nil then break end
    depth = depth + 1
  end
  table.sort(found, function(a, b) return a.i < b.i end)
  return found
end

-- Only when nothing matched: every frame is tried, the one that got furthest
-- is the closest, and only its reason is put in words.
local function closest(s, only)
  local best, best_progress, best_spans = nil, -2, -1
  for _, f in ipairs(state.frames) do
    local _, progress, matched = -1, -2, -1
    if only == nil or f.group == only then _, progress, matched = match(f, s, false) end
    if progress > best_progress or (progress == best_progress and matched > best_spans) then
      best, best_progress, best_spans = f, progress, matched
    end
  end
  if best == nil then return nil end
  local _, _, _, why = match(best, s, true)
  return best, why
end

function kora.dissector(tvb, pinfo, tree)
  local n = tvb:len()
  if n == 0 then return 0 end
  local s = tvb:raw(0, n)
  pinfo.cols.protocol = "KORA"
  local root = tree:add(kora, tvb(0, n))
  if #state.others > 0 then
    root:add(pf_project, state.project)
    root:add_proto_expert_info(ex_projects, string.format(
      "Kora dissectors of several projects are loaded (%s and %s): decoded with the frames of %s",
      table.concat(state.others, ", "), state.project, state.project))
  end
  local names = {}
  local only = group_for(pinfo)
  for _, found in ipairs(matches(s, only)) do
    local f = state.frames[found.i]
    names[#names + 1] = f.group .. " / " .. f.frame
    root:add(pf_group, f.group)
    root:add(pf_frame, f.frame)
    root:add(pf_direction, f.direction)
    local arraybytes = 0
    for _, span in ipairs(found.spans) do
      -- A CONST of no byte, which only a damaged file holds, has no bytes to show.
      local seg = span.seg
      local item
      if span.len > 0 then
        item = root:add(pf_segment, tvb(span.offset, span.len))
      else
        item = root:add(pf_note, "")
      end
      item:set_text(seg.label or string.format("Segment %d: %s, offset %d, %s", seg.n, seg.t,
        span.offset, bytes(span.len)))
      item:add(pf_number, seg.n)
      item:add(pf_type, seg.t)
      item:add(pf_offset, span.offset)
      item:add(pf_length, span.len)
      if seg.t == "ARRAY" then arraybytes = arraybytes + span.len end
    end
    if f.direction == "Receive" and f.area ~= "" then
      root:add(pf_area, string.format("%s, %s of ARRAY data", f.area, bytes(arraybytes)))
    end
    if f.ascii then
      root:add(pf_note, "ASCII Conversion is set in this group: the data was taken as received")
    end
  end
  if #names > 0 then
    pinfo.cols.info = table.concat(names, ", ")
  else
    local text = "No frame matches"
    local best, why = closest(s, only)
    if best ~= nil then
      text = string.format("No frame matches; closest: group %s, frame %s: %s", best.group,
        best.frame, why)
      root:add(pf_closest, best.group .. " / " .. best.frame)
    end
    root:add_proto_expert_info(ex_nomatch, text)
    pinfo.cols.info = text
  end
  return n
end

register(kora)
)lua";

}  // namespace

// Splits at the first colon and checks the two halves in turn. The transport is stored before the
// number is checked, so port may be half changed when the result is false: "tcp:0" leaves Tcp
// behind with the old number. Use port after true.
bool ParseDissectorPort(const std::string& text, DissectorPort& port) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string transport = text.substr(0, colon);
  const std::string number = text.substr(colon + 1);
  if (transport == "udp") {
    port.transport = DissectorPort::Transport::Udp;
  } else if (transport == "tcp") {
    port.transport = DissectorPort::Transport::Tcp;
  } else {
    return false;
  }
  // Five digits at most keep value at 99999 or less, so the sum below cannot overflow. Leading
  // zeros count as digits: "udp:00080" gives 80, "udp:000080" is refused.
  if (number.empty() || number.size() > 5) return false;
  unsigned value = 0;
  for (char c : number) {
    // Signs, blanks and a second colon fail here, so "udp:80:1" is refused at the colon in "80:1".
    if (c < '0' || c > '9') return false;
    // "502" runs through 5 and 50 to 502.
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // Refuses 0 and 65536..99999, which also makes the cast to uint16_t below lossless.
  if (value < 1 || value > 65535) return false;
  port.port = static_cast<uint16_t>(value);
  return true;
}

std::string DissectorLua(const Project& project, const std::string& title,
                         const std::vector<DissectorPort>& ports,
                         const std::vector<GroupPort>& groupPorts) {
  std::string out;
  // The title stands in a line comment here and in a string literal below, and each place needs
  // its own treatment: a line break let through here would make the rest of the title run as Lua.
  out += "-- Wireshark dissector for the frames of " + CommentText(title) +
         ", written by kora dissector.\n";
  out += "-- tshark -X lua_script:THIS.lua -d udp.port==PORT,kora -r CAPTURE\n";
  out += "-- or put it in the personal Lua plugin folder (kora dissector --install).\n\n";
  out += "local project = " + LuaString(title) + "\n";
  out += "local frames = {\n";
  // The order of the patterns carries into the script: matches() sorts what it found by list
  // index, so a packet that fits several frames names them in this order, and closest() keeps the
  // earlier frame on a tie.
  for (const FramePattern& pattern : CompilePatterns(project)) {
    // The direction goes between quotes without LuaString, so the names DirectionName gives must
    // hold no quote or backslash. The script compares this text with "Receive" to decide whether
    // to show the area line.
    out += "  { group = " + LuaString(pattern.groupName) +
           ", frame = " + LuaString(pattern.frameName) + ", direction = \"" +
           DirectionName(pattern.direction) + "\", area = " + LuaString(pattern.area) +
           ", ascii = " + (pattern.asciiConversion ? "true" : "false");
    // An unreachable frame stays in the list although the script's index leaves it out. Its
    // progress of -1 beats the -2 that closest() starts from but loses to the 0 or more of a
    // reachable frame, so its reason is shown when no reachable frame was tried.
    if (pattern.unreachable) {
      FrameMiss miss;
      miss.frame = &pattern;
      miss.reason = MissReason::Unreachable;
      out += ", unreachable = true, why = " + LuaString(MissText(miss));
    }
    out += ",\n    segments = {";
    // A segment's t is more than a label: the script adds up the lengths of segments whose t is
    // "ARRAY" for the area line, so a changed name in kSegmentTypeNames would leave that sum at 0.
    for (const SegmentPattern& segment : pattern.segments) {
      out += " { n = " + std::to_string(segment.number) + ", t = \"" +
             NameOfCode(kSegmentTypeNames, static_cast<uint16_t>(segment.type)) + "\"";
      // A missing len is how the script knows a variable segment: it then takes all bytes left and
      // needs at least one. Writing len = 0 instead would turn it into a fixed segment of no
      // bytes. Segments up to the first one without len get their offset and label once, when the
      // script is loaded.
      if (!segment.variable) out += ", len = " + std::to_string(segment.length);
      // The script reads a missing data as the end of a frame's leading CONST bytes. A frame with
      // CONST 01 02, then a segment without data, then another CONST is filed two steps deep in
      // the index; the later CONST is compared in match() but does not deepen the path.
      if (segment.type == SegmentType::Const) {
        // The string is built from a range, not from a pointer, so zero bytes in the data do not
        // cut it short.
        out += ", data = " + LuaString(std::string(segment.data.begin(), segment.data.end()));
      }
      out += " },";
    }
    out += " } },\n";
  }
  out += "}\n";
  // Each group port is registered too.
  std::vector<DissectorPort> registered = ports;
  // Transport and number together make a port known, and the list grows as the loop runs, so two
  // groups sharing a port add it once. With udp 5000 given and group ports udp 5000 and tcp 5000,
  // the list ends as udp 5000, tcp 5000. Repeats within ports itself are left as given.
  for (const GroupPort& port : groupPorts) {
    DissectorPort same;
    same.transport = port.tcp ? DissectorPort::Transport::Tcp : DissectorPort::Transport::Udp;
    same.port = port.port;
    const bool known =
        std::any_of(registered.begin(), registered.end(), [&](const DissectorPort& p) {
          return p.transport == same.transport && p.port == same.port;
        });
    if (!known) registered.push_back(same);
  }
  // This table keeps every group port, even those the list above merged, and in the order given:
  // group_for() returns the first entry that fits the packet, so order decides where two entries
  // overlap.
  out += "local group_ports = {";
  for (const GroupPort& port : groupPorts) {
    // The std::string around the first literal is needed: two character pointers cannot be joined
    // with +.
    out += std::string(" { tcp = ") + (port.tcp ? "true" : "false") +
           ", port = " + std::to_string(port.port) + ", group = " + LuaString(port.group);
    // Without peer the script accepts any partner on the port. With it, the text is compared with
    // what Wireshark prints for the packet's other address, so peerText must be spelled the same
    // way to take effect.
    if (port.peerVersion) out += ", peer = " + LuaString(port.peerText);
    out += " },";
  }
  out += " }\n";
  out += "local ports = {";
  // Each entry is a pair such as { "udp", 5000 }. register() appends ".port" to the first element
  // to find Wireshark's table, so the two names must stay exactly "udp" and "tcp".
  for (const DissectorPort& port : registered) {
    out += std::string(" { \"") +
           (port.transport == DissectorPort::Transport::Udp ? "udp" : "tcp") + "\", " +
           std::to_string(port.port) + " },";
  }
  out += " }\n";
  // The program comes last because a Lua local is visible only below its declaration: placed
  // higher, it would find project, frames, group_ports and ports to be nil.
  out += kBody;
  return out;
}

}  // namespace kora
