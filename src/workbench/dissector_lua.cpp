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
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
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
  for (unsigned char c : text) out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  return out;
}

// The matcher of frame_matcher.cpp in Lua: the same rules, the same closest
// frame and the same words for a miss.
// The frames a packet is tried against: those of the group its port is
// given to, else all.
const char* const kGroupPorts = R"lua(
local group_frames = {}
for _, f in ipairs(frames) do
  group_frames[f.group] = group_frames[f.group] or {}
  table.insert(group_frames[f.group], f)
end

local function frames_for(pinfo)
  local tcp = pinfo.port_type == 2
  for _, p in ipairs(group_ports) do
    if p.tcp == tcp and
        ((pinfo.dst_port == p.port and (p.peer == nil or tostring(pinfo.src) == p.peer)) or
         (pinfo.src_port == p.port and (p.peer == nil or tostring(pinfo.dst) == p.peer))) then
      return group_frames[p.group] or {}
    end
  end
  return frames
end
)lua";

const char* const kBody = R"lua(
local kora = Proto("kora", "Kora frames")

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
kora.fields = { pf_group, pf_frame, pf_direction, pf_segment, pf_number, pf_type, pf_offset,
  pf_length, pf_area, pf_note, pf_closest }

local ex_nomatch = ProtoExpert.new("kora.nomatch", "No frame matches",
  expert.group.PROTOCOL, expert.severity.WARN)
kora.experts = { ex_nomatch }

local function bytes(n)
  if n == 1 then return "1 byte" end
  return n .. " bytes"
end

-- spans, or nil with how far the frame got, how many segments it matched and why not.
local function match(f, s)
  local n = #s
  if f.unreachable then
    return nil, -1, 0, f.why
  end
  local spans = {}
  local offset = 0
  for _, seg in ipairs(f.segments) do
    local left = n - offset
    local len = seg.len
    local name = "segment " .. seg.n .. " " .. seg.t
    if len == nil then
      if left == 0 then
        return nil, n, #spans, string.format(
          "%s needs 1 byte or more at offset %d, the message has none left", name, offset)
      end
      len = left
    end
    if seg.data ~= nil then
      local upto = math.min(len, left)
      for i = 1, upto do
        local want = seg.data:byte(i)
        local got = s:byte(offset + i)
        if want ~= got then
          return nil, offset + i - 1, #spans, string.format(
            "%s: the byte at offset %d is %02X, the frame has %02X", name, offset + i - 1, got, want)
        end
      end
    end
    if left < len then
      local has = "none"
      if left > 0 then has = bytes(left) end
      return nil, n, #spans, string.format("%s needs %s at offset %d, the message has %s left",
        name, bytes(len), offset, has)
    end
    spans[#spans + 1] = { n = seg.n, t = seg.t, offset = offset, len = len }
    offset = offset + len
  end
  if offset ~= n then
    local last = f.segments[#f.segments]
    return nil, offset, #spans, string.format("%s left over at offset %d after segment %d %s",
      bytes(n - offset), offset, last.n, last.t)
  end
  return spans
end

function kora.dissector(tvb, pinfo, tree)
  local n = tvb:len()
  if n == 0 then return 0 end
  local s = tvb:raw(0, n)
  pinfo.cols.protocol = "KORA"
  local root = tree:add(kora, tvb(0, n))
  local names = {}
  local best, best_progress, best_spans, best_why = nil, -2, -1, nil
  for _, f in ipairs(frames_for(pinfo)) do
    local spans, progress, matched, why = match(f, s)
    if spans then
      names[#names + 1] = f.group .. " / " .. f.frame
      root:add(pf_group, f.group)
      root:add(pf_frame, f.frame)
      root:add(pf_direction, f.direction)
      local arraybytes = 0
      for _, span in ipairs(spans) do
        -- A CONST of no byte, which only a damaged file holds, has no bytes to show.
        local item
        if span.len > 0 then
          item = root:add(pf_segment, tvb(span.offset, span.len))
        else
          item = root:add(pf_note, "")
        end
        item:set_text(string.format("Segment %d: %s, offset %d, %s", span.n, span.t,
          span.offset, bytes(span.len)))
        item:add(pf_number, span.n)
        item:add(pf_type, span.t)
        item:add(pf_offset, span.offset)
        item:add(pf_length, span.len)
        if span.t == "ARRAY" then arraybytes = arraybytes + span.len end
      end
      if f.direction == "Receive" and f.area ~= "" then
        root:add(pf_area, string.format("%s, %s of ARRAY data", f.area, bytes(arraybytes)))
      end
      if f.ascii then
        root:add(pf_note, "ASCII Conversion is set in this group: the data was taken as received")
      end
    elseif progress > best_progress or (progress == best_progress and matched > best_spans) then
      best, best_progress, best_spans, best_why = f, progress, matched, why
    end
  end
  if #names > 0 then
    pinfo.cols.info = table.concat(names, ", ")
  else
    local text = "No frame matches"
    if best ~= nil then
      text = string.format("No frame matches; closest: group %s, frame %s: %s", best.group,
        best.frame, best_why)
      root:add(pf_closest, best.group .. " / " .. best.frame)
    end
    root:add_proto_expert_info(ex_nomatch, text)
    pinfo.cols.info = text
  end
  return n
end

DissectorTable.get("udp.port"):add_for_decode_as(kora)
DissectorTable.get("tcp.port"):add_for_decode_as(kora)
)lua";

}  // namespace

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
  if (number.empty() || number.size() > 5) return false;
  unsigned value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < 1 || value > 65535) return false;
  port.port = static_cast<uint16_t>(value);
  return true;
}

std::string DissectorLua(const Project& project, const std::string& title,
                         const std::vector<DissectorPort>& ports,
                         const std::vector<GroupPort>& groupPorts) {
  std::string out;
  out += "-- Wireshark dissector for the frames of " + CommentText(title) +
         ", written by kora dissector.\n";
  out += "-- tshark -X lua_script:THIS.lua -d udp.port==PORT,kora -r CAPTURE\n";
  out += "-- or put it in the personal Lua plugin folder (kora dissector --install).\n\n";
  out += "local frames = {\n";
  for (const FramePattern& pattern : CompilePatterns(project)) {
    out += "  { group = " + LuaString(pattern.groupName) +
           ", frame = " + LuaString(pattern.frameName) + ", direction = \"" +
           DirectionName(pattern.direction) + "\", area = " + LuaString(pattern.area) +
           ", ascii = " + (pattern.asciiConversion ? "true" : "false");
    if (pattern.unreachable) {
      FrameMiss miss;
      miss.frame = &pattern;
      miss.reason = MissReason::Unreachable;
      out += ", unreachable = true, why = " + LuaString(MissText(miss));
    }
    out += ",\n    segments = {";
    for (const SegmentPattern& segment : pattern.segments) {
      out += " { n = " + std::to_string(segment.number) + ", t = \"" +
             NameOfCode(kSegmentTypeNames, static_cast<uint16_t>(segment.type)) + "\"";
      if (!segment.variable) out += ", len = " + std::to_string(segment.length);
      if (segment.type == SegmentType::Const) {
        out += ", data = " + LuaString(std::string(segment.data.begin(), segment.data.end()));
      }
      out += " },";
    }
    out += " } },\n";
  }
  out += "}\n\nlocal group_ports = {\n";
  for (const GroupPort& port : groupPorts) {
    out += std::string("  { tcp = ") + (port.tcp ? "true" : "false") +
           ", port = " + std::to_string(port.port) + ", group = " + LuaString(port.group);
    if (port.peerVersion) out += ", peer = " + LuaString(port.peerText);
    out += " },\n";
  }
  out += "}\n";
  out += kGroupPorts;
  out += kBody;
  std::vector<DissectorPort> registered = ports;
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
  for (const DissectorPort& port : registered) {
    out += std::string("DissectorTable.get(\"") +
           (port.transport == DissectorPort::Transport::Udp ? "udp" : "tcp") + ".port\"):add(" +
           std::to_string(port.port) + ", kora)\n";
  }
  return out;
}

}  // namespace kora
