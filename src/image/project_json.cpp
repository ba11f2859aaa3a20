/*
 * Writes a project as JSON text and reads such text back into a project. Writing appends by hand
 * to one string, from the project down through groups, frames and segments, leaving out empty
 * places and storing each one's slot or index instead. Reading parses with QJsonDocument, scans
 * the raw text for repeated keys, then builds a separate project from nested values, each reader
 * being passed the path of its value. A refusal is thrown as a JsonError and turned into an error
 * text at the public functions, so the caller's project changes only after a complete read. Both
 * directions share the same name tables and field rules, so a change to one side usually needs its
 * match on the other.
 */
#include "image/project_json.h"

#include <charconv>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "model/number_text.h"
#include "model/segment_codec.h"

namespace kora {

// Bytes beyond ASCII come only from damaged files; they stand as their
// Latin-1 characters (a project's names are single bytes).
void JsonNumber(std::string& out, uint64_t value) {
  // The largest 64-bit value has 20 digits, so 24 characters are enough. std::to_chars writes no
  // terminator, which is why the length is taken from the end pointer it returns.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      // An escape takes six characters and the terminator, as a byte never needs more than two of
      // the four hex digits.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

namespace {

// --- Writing. Keys keep the order a reader expects (name before contents),
// which QJsonObject, sorting its keys, would not.

std::string Quoted(const std::string& text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

// A NONE segment is an empty place and never written, so its name is not one.
const std::span<const CodeName> kStoredTypeNames = std::span(kSegmentTypeNames).subspan(1);

// A code with a name is written as that name in quotes, any other code as a bare number, so an
// unlisted value in a project still survives the trip. EnumAt accepts both forms.
std::string EnumText(uint16_t value, std::span<const CodeName> names) {
  for (const auto& [code, name] : names) {
    if (code == value) return Quoted(name);
  }
  return std::to_string(value);
}

std::string DirectionText(FrameDirection direction) {
  return EnumText(static_cast<uint16_t>(direction), kDirectionNames);
}

std::string TypeText(SegmentType type) {
  return EnumText(static_cast<uint16_t>(type), kStoredTypeNames);
}

std::string FormatText(uint16_t format) {
  return EnumText(format, kDataFormatNames);
}

// The index is written because skipped empty places make the position in the JSON array differ
// from the place in the frame.
std::string SegmentJson(const Segment& segment, int index) {
  std::string out =
      "{ \"index\": " + std::to_string(index) + ", \"type\": " + TypeText(segment.type) +
      ", \"format\": " + FormatText(segment.format) + ", \"size\": " + std::to_string(segment.size);
  // Empty when there is nothing but zeros to tell; DataAt fills a missing "data" with zeros, so
  // leaving the key out loses nothing.
  const std::string data = SegmentDataHex(segment);
  if (!data.empty()) out += ", \"data\": \"" + data + "\"";
  return out + " }";
}

// A name, area or immediate-response field. Files from the field can hold
// bytes behind the terminator (a shorter name typed over a longer one), a text
// of 17 or 18 characters, or bytes above 0x7F; the editor saves them as they
// are, so "<key>Bytes" then carries all 18 bytes for import to restore.
std::string TextMembers(const std::string& in, const char* key, const FixedText& field) {
  // The member ends with a comma and line break, so the caller must always write another member
  // after it.
  std::string out = in + "\"" + key + "\": " + Quoted(TextOf(field)) + ",\n";
  // Without a terminator this is the end of the field, and the length test below then fails for a
  // completely filled field.
  const auto end = std::find(field.begin(), field.end(), '\0');
  const bool plain =
      end - field.begin() <= kMaxNameLength &&
      std::none_of(field.begin(), end, [](char c) { return static_cast<uint8_t>(c) > 0x7F; }) &&
      std::all_of(end, field.end(), [](char c) { return c == '\0'; });
  if (plain) return out;
  return out + in + "\"" + key + "Bytes\": \"" + FieldHex(field) + "\",\n";
}

void AppendFrame(std::string& out, const Frame& frame, int slot) {
  const std::string in = "          ";
  out += "        {\n";
  out += in + "\"slot\": " + std::to_string(slot) + ",\n";
  out += TextMembers(in, "name", frame.name);
  out += in + "\"direction\": " + DirectionText(frame.direction) + ",\n";
  out += in + "\"immediateResponseSending\": " + std::to_string(frame.immediateResponseSending) +
         ",\n";
  out += TextMembers(in, "area", frame.area);
  out += TextMembers(in, "immediateResponse", frame.immediateResponse);
  out += in + "\"segments\": [";
  // The separator goes in front of each written segment, not behind it, because whether another
  // one follows is not known until the remaining places have been checked. The same flag later
  // closes an untouched list as "[]" on one line.
  bool first = true;
  for (int k = 0; k < kSegmentsPerFrame; ++k) {
    const Segment& segment = frame.segments[static_cast<size_t>(k)];
    // The whole segment is skipped, including any format, size or data it may hold; reading gives
    // a default segment at that place.
    if (segment.type == SegmentType::None) continue;
    out += first ? "\n" : ",\n";
    out += in + "  " + SegmentJson(segment, k);
    first = false;
  }
  out += first ? "]\n" : "\n" + in + "]\n";
  out += "        }";
}

// Ends without a line break or comma, as AppendFrame does: the caller puts the separator before
// the next element.
void AppendGroup(std::string& out, const Group& group) {
  const std::string in = "      ";
  out += "    {\n";
  out += TextMembers(in, "name", group.name);
  out += in + "\"asciiConversion\": " + std::to_string(group.asciiConversion) + ",\n";
  out += in + "\"reserved\": " + std::to_string(group.reserved) + ",\n";
  out += in + "\"frames\": [";
  bool first = true;
  // Walks all slots and passes the slot number on, so frames in slots 0 and 5 become two array
  // elements that carry "slot": 0 and "slot": 5.
  for (int j = 0; j < kFrameSlots; ++j) {
    const auto& frame = group.frames[static_cast<size_t>(j)];
    if (!frame) continue;
    out += first ? "\n" : ",\n";
    AppendFrame(out, *frame, j);
    first = false;
  }
  out += first ? "]\n" : "\n" + in + "]\n";
  out += "    }";
}

// --- Reading. Every refusal names the path of the value it refuses.

struct JsonError {
  std::string text;
};

// Leaves all the nested readers at once by throwing. Callers rely on it not returning: the code
// after a failed check goes on to use the value as if the check had passed.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw JsonError{(path.empty() ? std::string("top level") : path) + ": " + what};
}

// Together with Element this builds paths such as groups[0].frames[2].name. The top level has the
// empty path, so its keys stand without a leading dot.
std::string Member(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string Element(const std::string& path, qsizetype index) {
  return path + "[" + std::to_string(index) + "]";
}

// A key as a message shows it: cut to 40 characters, and characters that
// would drive or garble a terminal (ESC, BEL, line breaks, direction marks)
// as \uXXXX escapes, so that a long or hostile key neither floods the
// message nor reaches the terminal raw.
std::string Shown(const QString& text) {
  constexpr qsizetype kShownLength = 40;
  QString cut = text.left(kShownLength);
  // The cut counts UTF-16 units and can fall inside a surrogate pair; the half left at the end is
  // dropped, leaving 39 units.
  if (cut.size() == kShownLength && cut.back().isHighSurrogate()) cut.chop(1);
  QString out;
  for (qsizetype i = 0; i < cut.size(); ++i) {
    const QChar c = cut[i];
    // A complete pair is copied as one character, whereas a lone half has no valid UTF-8 form and
    // is escaped below.
    const bool pair = c.isHighSurrogate() && i + 1 < cut.size() && cut[i + 1].isLowSurrogate();
    if (pair) {
      out += c;
      out += cut[++i];
      continue;
    }
    const QChar::Category category = c.category();
    if (c.isSurrogate() || category == QChar::Other_Control || category == QChar::Other_Format ||
        category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
      out += QString::asprintf("\\u%04X", static_cast<unsigned>(c.unicode()));
    } else {
      out += c;
    }
  }
  // Compares with the shortened text before escaping, so the dots mean that characters were cut
  // off, not that escapes made the text longer.
  return out.toStdString() + (cut.size() < text.size() ? "..." : "");
}

// Gives -1 for anything that is not a hex digit. Readers of data must test for it before combining
// two digits; the key scan need not, since its text has already passed the JSON parser.
int HexValue(QChar c) {
  if (c >= '0' && c <= '9') return c.unicode() - '0';
  if (c >= 'A' && c <= 'F') return c.unicode() - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c.unicode() - 'a' + 10;
  return -1;
}

// The reader keeps only the last of two equal keys, so a trailing
// "groups": [] would silently empty the project. This walks the text (already
// known to be well-formed JSON) and refuses a key an object names twice.
class DuplicateKeyScan {
 public:
  // Keeps a pointer into the array's data, not a copy, so the array must outlive the scan and stay
  // unchanged during it.
  explicit DuplicateKeyScan(const QByteArray& json) : text_(json.constData()), size_(json.size()) {}
  void Run() {
    // Left in place, the mark would be taken for the start of a bare value, and the top object's
    // braces would not be recognised.
    if (std::strncmp(text_, "\xEF\xBB\xBF", 3) == 0) at_ = 3;  // a byte order mark
    Value("");
  }

 private:
  void SkipSpace() {
    while (at_ < size_ && std::strchr(" \t\n\r", text_[at_]) != nullptr) ++at_;
  }

  // The string at the opening quote, decoded, so that "\u0041" and "A" are
  // the same key.
  QString String() {
    QString decoded;
    // Start of the stretch not yet decoded. Plain characters are collected and decoded together,
    // because decoding UTF-8 byte by byte would break characters of several bytes.
    qsizetype run = ++at_;
    const auto flush = [&] { decoded += QString::fromUtf8(text_ + run, at_ - run); };
    // There is no test against the end of the text: a closing quote is certain only because the
    // text has been parsed before.
    while (text_[at_] != '"') {
      if (text_[at_] != '\\') {
        ++at_;
        continue;
      }
      flush();
      // The character behind the backslash is consumed here, so an escaped quote does not end the
      // string.
      const char escape = text_[at_ + 1];
      at_ += 2;
      if (escape == 'u') {
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i)
          unit = static_cast<char16_t>(unit * 16 + HexValue(QLatin1Char(text_[at_++])));
        decoded += QChar(unit);
      } else {
        // The two strings match position by position: "n" is third in the first and the line feed
        // is third in the second. A quote, backslash or slash is not listed and stands for itself.
        const char* const from = "bfnrt";
        const char* const to = "\b\f\n\r\t";
        const char* found = std::strchr(from, escape);
        decoded += QLatin1Char(found != nullptr ? to[found - from] : escape);
      }
      run = at_;
    }
    flush();
    ++at_;
    return decoded;
  }

  // Moves the cursor just past one value, calling itself for the values inside. White space behind
  // the value is left for the enclosing loop to skip.
  void Value(const std::string& path) {
    SkipSpace();
    const char first = text_[at_];
    if (first == '{' || first == '[') {
      const char close = first == '{' ? '}' : ']';
      // A new set for each object, so the same key may appear in different objects, such as "name"
      // in each group.
      QSet<QString> keys;
      qsizetype index = 0;
      for (++at_, SkipSpace(); text_[at_] != close; SkipSpace()) {
        if (text_[at_] == ',') ++at_, SkipSpace();
        if (first == '[') {
          Value(Element(path, index++));
          continue;
        }
        const QString key = String();
        const std::string where = Member(path, Shown(key));
        // The whole decoded key is compared, while the path holds only its shortened form; two
        // long keys that differ after the 40th character are not confused.
        if (keys.contains(key)) Fail(where, "duplicate key");
        keys.insert(key);
        SkipSpace();
        ++at_;  // the colon
        Value(where);
      }
      ++at_;
    } else if (first == '"') {
      // The text is not needed, but it must be read as a string so that a bracket, comma or quote
      // inside it is not taken for structure.
      String();
    } else {
      while (at_ < size_ && std::strchr(",]} \t\n\r", text_[at_]) == nullptr) ++at_;
    }
  }

  // A QByteArray's data ends with a NUL, so looking one past the last
  // character stays in bounds.
  const char* text_;
  qsizetype size_;
  // The one cursor shared by all the methods; each leaves it behind what it has read.
  qsizetype at_ = 0;
};

// Takes a closed list of keys, so a misspelt optional key is refused instead of quietly giving its
// default. A key added to the writer must also be added to the list its reader passes here.
QJsonObject ObjectAt(const QJsonValue& value, const std::string& path,
                     std::initializer_list<const char*> keys) {
  if (!value.isObject()) Fail(path, "not an object");
  QJsonObject object = value.toObject();
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* key : keys) known = known || it.key() == QLatin1String(key);
    if (!known) Fail(Member(path, Shown(it.key())), "unknown key");
  }
  return object;
}

QJsonArray ArrayAt(const QJsonValue& value, const std::string& path) {
  if (!value.isArray()) Fail(path, "not an array");
  return value.toArray();
}

// A JSON integer within [low, high].
uint32_t IntegerAt(const QJsonValue& value, const std::string& path, uint32_t low, uint32_t high) {
  // JSON numbers are tested as doubles, which hold every 32-bit integer exactly. Thus 5.0 is
  // accepted as 5, and 5.5 is refused.
  if (!value.isDouble()) Fail(path, "not an integer");
  const double number = value.toDouble();
  if (number != std::floor(number)) Fail(path, "not an integer");
  // Must come before the cast, since converting a double outside the target's range is undefined
  // in C++.
  if (number < low || number > high) {
    Fail(path, "outside " + std::to_string(low) + ".." + std::to_string(high));
  }
  return static_cast<uint32_t>(number);
}

// The default serves a missing key only. A key that is present with null or a string is refused by
// IntegerAt.
uint16_t WordAt(const QJsonObject& object, const char* key, const std::string& path,
                uint16_t absent) {
  if (!object.contains(key)) return absent;
  return static_cast<uint16_t>(IntegerAt(object.value(key), Member(path, key), 0, 0xFFFF));
}

// The upper bound must not exceed 0xFFFF, because the result is narrowed to 16 bits after the
// check.
uint16_t RequiredWordAt(const QJsonObject& object, const char* key, const std::string& path,
                        uint32_t low, uint32_t high) {
  if (!object.contains(key)) Fail(Member(path, key), "missing");
  return static_cast<uint16_t>(IntegerAt(object.value(key), Member(path, key), low, high));
}

// A text the 18-byte fields can hold: at most 16 characters 0x01..0x7F.
std::string TextAt(const QJsonObject& object, const char* key, const std::string& path,
                   bool required) {
  const std::string where = Member(path, key);
  if (!object.contains(key)) {
    if (required) Fail(where, "missing");
    return {};
  }
  const QJsonValue value = object.value(key);
  if (!value.isString()) Fail(where, "not a string");
  const QString text = value.toString();
  for (QChar c : text) {
    // NUL is refused too, as it would end the text early in a field that marks its end by a zero
    // byte.
    if (c.unicode() < 0x01 || c.unicode() > 0x7F) Fail(where, "a character outside 0x01..0x7F");
  }
  // At this point each character is known to be ASCII, so the count of UTF-16 units equals the
  // count of bytes to be stored.
  if (text.size() > kMaxNameLength) Fail(where, "more than 16 characters");
  return text.toStdString();
}

// A name from the list, or a stored integer outside it.
uint16_t EnumAt(const QJsonObject& object, const char* key, const std::string& path,
                std::span<const CodeName> names, uint32_t lowest) {
  const std::string where = Member(path, key);
  if (!object.contains(key)) Fail(where, "missing");
  const QJsonValue value = object.value(key);
  if (value.isString()) {
    std::string expected;
    for (const auto& [code, name] : names) {
      if (value.toString() == QLatin1String(name)) return code;
      // Collects the names passed over, so that when none matches the message can list every
      // accepted one.
      expected += std::string(expected.empty() ? "" : ", ") + "\"" + name + "\"";
    }
    Fail(where, "not one of " + expected);
  }
  return static_cast<uint16_t>(IntegerAt(value, where, lowest, 0xFFFF));
}

Address AddressAt(const QJsonObject& object, const char* key, const std::string& path,
                  const Address& absent) {
  const std::string where = Member(path, key);
  if (!object.contains(key)) return absent;
  const QJsonValue value = object.value(key);
  if (!value.isString()) Fail(where, "not a string");
  const auto address = ParseStrictDottedQuad(value.toString().toStdString());
  if (!address) Fail(where, "not a dotted address such as 192.168.0.1");
  return *address;
}

// Fewer digits than the array holds leave the rest zero, which restores the trailing zeros
// SegmentDataHex drops. "1F" gives 1 * 16 + 15 = 31 in the first byte and zeros after it.
std::array<uint8_t, kConstDataBytes> DataAt(const QJsonObject& object, const std::string& path) {
  std::array<uint8_t, kConstDataBytes> data{};
  const std::string where = Member(path, "data");
  if (!object.contains("data")) return data;
  const QJsonValue value = object.value("data");
  if (!value.isString()) Fail(where, "not a string");
  const QString hex = value.toString();
  // An even count is needed before the loop, which reads the digits in pairs and would otherwise
  // reach past the last one.
  if (hex.size() % 2 != 0) Fail(where, "an odd number of hex digits");
  if (hex.size() > 2 * kConstDataBytes) Fail(where, "more than 32 bytes");
  for (qsizetype i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) Fail(where, "not hex digits");
    data[static_cast<size_t>(i / 2)] = static_cast<uint8_t>(high * 16 + low);
  }
  return data;
}

// A name, area or immediate-response field: its 18 bytes as "<key>Bytes"
// gives them, the text (if also given) agreeing with them; else the text.
FixedText FixedTextAt(const QJsonObject& object, const char* key, const std::string& path,
                      bool required) {
  FixedText field{};
  const std::string bytesKey = std::string(key) + "Bytes";
  // When the bytes are given they satisfy a required field by themselves, and the 16-character
  // ASCII limit of TextAt does not apply to them.
  if (!object.contains(QLatin1String(bytesKey.c_str()))) {
    SetText(field, TextAt(object, key, path, required));
    return field;
  }
  const std::string where = Member(path, bytesKey.c_str());
  const QJsonValue value = object.value(QLatin1String(bytesKey.c_str()));
  if (!value.isString()) Fail(where, "not a string");
  const QString hex = value.toString();
  // Exactly the full width is asked for, unlike segment data: the bytes behind the terminator are
  // the reason this key exists, so none is filled in silently.
  if (hex.size() != 2 * kNameWidth) Fail(where, "not 18 bytes (36 hex digits)");
  for (qsizetype i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) Fail(where, "not hex digits");
    field[static_cast<size_t>(i / 2)] = static_cast<char>(high * 16 + low);
  }
  // A text edited by hand next to old bytes is refused rather than ignored. The stored bytes are
  // compared as Latin-1 because the writer escapes each byte as the character of the same number:
  // byte 0xE9 and U+00E9 agree.
  if (object.contains(key)) {
    const QJsonValue text = object.value(key);
    const std::string stored = TextOf(field);
    if (!text.isString() ||
        text.toString() !=
            QString::fromLatin1(stored.data(), static_cast<qsizetype>(stored.size()))) {
      Fail(Member(path, key), "does not match " + bytesKey);
    }
  }
  return field;
}

// The place in the frame comes back through index, because the array order does not decide it;
// FrameFrom checks that no place is given twice.
Segment SegmentFrom(const QJsonValue& value, const std::string& path, int& index) {
  const QJsonObject object = ObjectAt(value, path, {"index", "type", "format", "size", "data"});
  index = RequiredWordAt(object, "index", path, 0, kSegmentsPerFrame - 1);
  Segment segment;
  // A NONE segment is an empty place, never written out.
  segment.type = static_cast<SegmentType>(EnumAt(object, "type", path, kStoredTypeNames, 1));
  segment.format = EnumAt(object, "format", path, kDataFormatNames, 0);
  segment.size = RequiredWordAt(object, "size", path, 0, 0xFFFF);
  segment.data = DataAt(object, path);
  return segment;
}

// Name, direction and slot must be present; the other members fall back to zero, an empty text or
// no segments. The slot is returned for the caller to place the frame.
Frame FrameFrom(const QJsonValue& value, const std::string& path, int& slot) {
  const QJsonObject object =
      ObjectAt(value, path,
               {"slot", "name", "nameBytes", "direction", "immediateResponseSending", "area",
                "areaBytes", "immediateResponse", "immediateResponseBytes", "segments"});
  slot = RequiredWordAt(object, "slot", path, 0, kFrameSlots - 1);
  Frame frame;
  frame.name = FixedTextAt(object, "name", path, true);
  frame.direction =
      static_cast<FrameDirection>(EnumAt(object, "direction", path, kDirectionNames, 0));
  frame.immediateResponseSending = WordAt(object, "immediateResponseSending", path, 0);
  frame.area = FixedTextAt(object, "area", path, false);
  frame.immediateResponse = FixedTextAt(object, "immediateResponse", path, false);
  if (object.contains("segments")) {
    const std::string where = Member(path, "segments");
    const QJsonArray segments = ArrayAt(object.value("segments"), where);
    // Marks the places already filled, so that a second segment with the same index is refused
    // instead of replacing the first.
    std::array<bool, kSegmentsPerFrame> used{};
    for (qsizetype k = 0; k < segments.size(); ++k) {
      int index = 0;
      const std::string at = Element(where, k);
      Segment segment = SegmentFrom(segments[k], at, index);
      if (used[static_cast<size_t>(index)]) Fail(Member(at, "index"), "used twice in the frame");
      used[static_cast<size_t>(index)] = true;
      frame.segments[static_cast<size_t>(index)] = segment;
    }
  }
  return frame;
}

// Where each name is given, in order. A project file may name a group twice,
// or a frame twice in its group, so JSON takes that too and only says so.
class NamePlaces {
 public:
  // Searches from the front and appends new names at the end, so warnings follow the order in
  // which names first appear. The callers pass the text of a name, so fields that differ only
  // behind the terminator count as equal.
  void Add(const std::string& name, const std::string& path) {
    for (auto& [given, paths] : places_) {
      if (given == name) {
        paths.push_back(path);
        return;
      }
    }
    places_.push_back({name, {path}});
  }
  // One line for each name given more than once.
  void Report(std::vector<std::string>* warnings) const {
    if (!warnings) return;
    for (const auto& [name, paths] : places_) {
      if (paths.size() < 2) continue;
      std::string later;
      // Starts at the second place, since the first is the one referred to. A name at groups 0, 2
      // and 4 gives: groups[2].name, groups[4].name: "A" is also the name of groups[0].name.
      for (size_t i = 1; i < paths.size(); ++i) later += (i > 1 ? ", " : "") + paths[i];
      warnings->push_back(later + ": " + Quoted(name) + " is also the name of " + paths[0]);
    }
  }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> places_;
};

// An equal frame name only adds a warning, while an equal slot throws, because a slot can hold
// just one frame.
Group GroupFrom(const QJsonValue& value, const std::string& path,
                std::vector<std::string>* warnings) {
  const QJsonObject object =
      ObjectAt(value, path, {"name", "nameBytes", "asciiConversion", "reserved", "frames"});
  Group group;
  group.name = FixedTextAt(object, "name", path, true);
  group.asciiConversion = WordAt(object, "asciiConversion", path, kAsciiConversionNone);
  group.reserved = WordAt(object, "reserved", path, 0);
  if (object.contains("frames")) {
    const std::string where = Member(path, "frames");
    const QJsonArray frames = ArrayAt(object.value("frames"), where);
    NamePlaces named;
    for (qsizetype j = 0; j < frames.size(); ++j) {
      int slot = 0;
      const std::string at = Element(where, j);
      Frame frame = FrameFrom(frames[j], at, slot);
      auto& place = group.frames[static_cast<size_t>(slot)];
      // Tested before the assignment; the optional in the slot shows by itself whether an earlier
      // frame took it.
      if (place) Fail(Member(at, "slot"), "used twice in the group");
      named.Add(TextOf(frame.name), Member(at, "name"));
      place = frame;
    }
    named.Report(warnings);
  }
  return group;
}

// Each word may be any value from 0 to 65535; no narrower range for a single parameter is checked
// here.
BasicParameters ParametersFrom(const QJsonValue& value, const std::string& path) {
  const QJsonObject object = ObjectAt(
      value, path,
      {"ipAddress", "hsStationNo", "subnetMask", "ttl", "retryLimit", "connectionWaitTimeout",
       "disconnectionWaitTimeout", "rxWaitTimeout", "connectionNo", "media", "gateway"});
  // Parameters left out keep the values a new project starts with.
  const BasicParameters start;
  BasicParameters p;
  p.ipAddress = AddressAt(object, "ipAddress", path, start.ipAddress);
  p.hsStationNo = WordAt(object, "hsStationNo", path, start.hsStationNo);
  p.subnetMask = AddressAt(object, "subnetMask", path, start.subnetMask);
  p.ttl = WordAt(object, "ttl", path, start.ttl);
  p.retryLimit = WordAt(object, "retryLimit", path, start.retryLimit);
  p.connectionWaitTimeout =
      WordAt(object, "connectionWaitTimeout", path, start.connectionWaitTimeout);
  p.disconnectionWaitTimeout =
      WordAt(object, "disconnectionWaitTimeout", path, start.disconnectionWaitTimeout);
  p.rxWaitTimeout = WordAt(object, "rxWaitTimeout", path, start.rxWaitTimeout);
  p.connectionNo = WordAt(object, "connectionNo", path, start.connectionNo);
  p.media = WordAt(object, "media", path, start.media);
  p.gateway = AddressAt(object, "gateway", path, start.gateway);
  return p;
}

}  // namespace

// Writes every parameter, even one that has its default value, so the text does not depend on the
// defaults in force when it is read.
QByteArray ProjectToJson(const Project& project) {
  const BasicParameters& p = project.parameters;
  const std::string in = "    ";
  std::string out = "{\n";
  out += "  \"linkType\": ";
  out += project.linkType == LinkType::Korax ? "\"KORAX\"" : "\"KORA\"";
  out += ",\n  \"parameters\": {\n";
  out += in + "\"ipAddress\": " + Quoted(DottedQuadText(p.ipAddress)) + ",\n";
  out += in + "\"hsStationNo\": " + std::to_string(p.hsStationNo) + ",\n";
  out += in + "\"subnetMask\": " + Quoted(DottedQuadText(p.subnetMask)) + ",\n";
  out += in + "\"ttl\": " + std::to_string(p.ttl) + ",\n";
  out += in + "\"retryLimit\": " + std::to_string(p.retryLimit) + ",\n";
  out += in + "\"connectionWaitTimeout\": " + std::to_string(p.connectionWaitTimeout) + ",\n";
  out += in + "\"disconnectionWaitTimeout\": " + std::to_string(p.disconnectionWaitTimeout) + ",\n";
  out += in + "\"rxWaitTimeout\": " + std::to_string(p.rxWaitTimeout) + ",\n";
  out += in + "\"connectionNo\": " + std::to_string(p.connectionNo) + ",\n";
  out += in + "\"media\": " + std::to_string(p.media) + ",\n";
  out += in + "\"gateway\": " + Quoted(DottedQuadText(p.gateway)) + "\n";
  out += "  },\n  \"groups\": [";
  for (size_t g = 0; g < project.groups.size(); ++g) {
    out += g == 0 ? "\n" : ",\n";
    AppendGroup(out, project.groups[g]);
  }
  // The list of an empty project closes on the line that opened it; otherwise the bracket gets a
  // line of its own after the last group.
  out += project.groups.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return QByteArray::fromStdString(out);
}

// On success the link type, parameters and groups are all replaced, and a part missing from the
// text takes the value of a new project, not the one held before. On failure only error is set;
// project and warnings stay as they were.
bool ProjectFromJson(const QByteArray& json, Project& project, std::string& error,
                     std::vector<std::string>* warnings) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    error = "not JSON at offset " + std::to_string(parseError.offset) + ": " +
            parseError.errorString().toStdString();
    return false;
  }
  try {
    // Must follow the parse, as the scan trusts the text to be well-formed, and must use the raw
    // text, as the parsed document no longer shows a repeated key.
    DuplicateKeyScan(json).Run();
    const QJsonObject root =
        ObjectAt(document.isObject() ? QJsonValue(document.object()) : QJsonValue(), "",
                 {"linkType", "parameters", "groups"});
    // Everything is read into this copy first; a refusal halfway through the groups then discards
    // it and leaves the caller's project whole.
    Project loaded;
    std::vector<std::string> found;
    if (root.contains("linkType")) {
      const uint16_t link = EnumAt(root, "linkType", "", kLinkTypeNames, 0);
      // EnumAt lets through any number up to 65535, so a value such as 2 has to be stopped before
      // the cast to LinkType.
      if (link > 1) Fail("linkType", "not one of \"KORA\", \"KORAX\"");
      loaded.linkType = static_cast<LinkType>(link);
    }
    if (root.contains("parameters"))
      loaded.parameters = ParametersFrom(root.value("parameters"), "parameters");
    if (root.contains("groups")) {
      const QJsonArray groups = ArrayAt(root.value("groups"), "groups");
      if (groups.size() > kMaxGroups) Fail("groups", "more than 20 groups");
      NamePlaces named;
      for (qsizetype g = 0; g < groups.size(); ++g) {
        // Warnings gather in a local list, frame names group by group and group names last, and
        // reach the caller only if the whole text is accepted.
        loaded.groups.push_back(GroupFrom(groups[g], Element("groups", g), &found));
        named.Add(TextOf(loaded.groups.back().name), Member(Element("groups", g), "name"));
      }
      named.Report(&found);
    }
    project.linkType = loaded.linkType;
    project.parameters = loaded.parameters;
    project.groups = std::move(loaded.groups);
    if (warnings) *warnings = std::move(found);
    return true;
  } catch (const JsonError& failure) {
    error = failure.text;
    return false;
  }
}

// Trailing zeros are dropped, but a Const segment keeps at least as many bytes as its size, up to
// the array's length. With only the first byte set and size 4, a Const segment gives 4 bytes and
// another type gives 1. Bytes set beyond the size are still included.
std::string SegmentDataHex(const Segment& segment) {
  size_t length = segment.data.size();
  while (length > 0 && segment.data[length - 1] == 0) --length;
  if (segment.type == SegmentType::Const) {
    length = std::max<size_t>(length, std::min<size_t>(segment.size, kConstDataBytes));
  }
  return BytesToHexText(segment.data.data(), static_cast<int>(length));
}

// Covers the full width of the field, including what stands behind the terminator, as FixedTextAt
// demands when reading it back.
std::string FieldHex(const FixedText& field) {
  return BytesToHexText(reinterpret_cast<const uint8_t*>(field.data()),
                        static_cast<int>(field.size()));
}

// Returns the path and reason of the first repeated key, or an empty string if there is none. The
// text must already have been parsed successfully, because the scan does not look for syntax
// errors.
std::string DuplicateKeyProblem(const QByteArray& json) {
  try {
    DuplicateKeyScan(json).Run();
  } catch (const JsonError& error) {
    return error.text;
  }
  return {};
}

// Gives callers outside this file the same shortening and escaping that the messages here use.
std::string ShownKey(const QString& key) {
  return Shown(key);
}

}  // namespace kora
