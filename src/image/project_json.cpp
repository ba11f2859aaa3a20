#include "image/project_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace kora {

namespace {

// ---- writing -------------------------------------------------------------

QString HexOf(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  QString text;
  text.reserve(static_cast<qsizetype>(count * 2));
  for (size_t i = 0; i < count; ++i) {
    text += QLatin1Char(kDigits[bytes[i] >> 4]);
    text += QLatin1Char(kDigits[bytes[i] & 0x0F]);
  }
  return text;
}

// The bytes up to the first NUL (all 18 when there is none), one character each.
QString Latin1TextOf(const FixedText& field) {
  const auto end = std::find(field.begin(), field.end(), '\0');
  return QString::fromLatin1(field.data(), static_cast<qsizetype>(end - field.begin()));
}

// A text that the plain string says all about: at most 16 characters
// 0x01..0x7F, then nothing but zeros.
bool IsPlainText(const FixedText& field) {
  const auto end = std::find(field.begin(), field.end(), '\0');
  if (end - field.begin() > kMaxNameLength) return false;
  if (std::any_of(field.begin(), end, [](char c) { return static_cast<uint8_t>(c) > 0x7F; })) {
    return false;
  }
  return std::all_of(end, field.end(), [](char c) { return c == '\0'; });
}

void PutText(QJsonObject& object, const QString& key, const FixedText& field) {
  object[key] = Latin1TextOf(field);
  if (!IsPlainText(field)) {
    object[key + "Bytes"] = HexOf(reinterpret_cast<const uint8_t*>(field.data()), kNameWidth);
  }
}

QString DottedQuad(const Address& address) {
  return QString("%1.%2.%3.%4").arg(address[0]).arg(address[1]).arg(address[2]).arg(address[3]);
}

QJsonValue DirectionValue(FrameDirection direction) {
  switch (direction) {
    case FrameDirection::Send:
      return "Send";
    case FrameDirection::Receive:
      return "Receive";
  }
  return static_cast<int>(direction);
}

QJsonValue TypeValue(SegmentType type) {
  switch (type) {
    case SegmentType::Const:
      return "CONST";
    case SegmentType::Array:
      return "ARRAY";
    case SegmentType::Skip:
      return "SKIP";
    case SegmentType::None:
      break;
  }
  return static_cast<int>(type);
}

QJsonValue FormatValue(uint16_t format) {
  switch (format) {
    case 0:
      return "NONE";
    case static_cast<uint16_t>(DataFormat::Hex):
      return "HEX";
    case static_cast<uint16_t>(DataFormat::Ascii):
      return "ASCII";
    default:
      return format;
  }
}

QJsonObject SegmentToJson(const Segment& segment, int index) {
  QJsonObject object;
  object["index"] = index;
  object["type"] = TypeValue(segment.type);
  object["format"] = FormatValue(segment.format);
  object["size"] = segment.size;
  size_t count = kConstDataBytes;
  while (count > 0 && segment.data[count - 1] == 0) --count;
  if (segment.type == SegmentType::Const) {
    count = std::max<size_t>(count, std::min<size_t>(segment.size, kConstDataBytes));
  }
  if (count > 0) object["data"] = HexOf(segment.data.data(), count);
  return object;
}

QJsonObject FrameToJson(const Frame& frame, int slot) {
  QJsonObject object;
  object["slot"] = slot;
  PutText(object, "name", frame.name);
  object["direction"] = DirectionValue(frame.direction);
  object["immediateResponseSending"] = frame.immediateResponseSending;
  PutText(object, "area", frame.area);
  PutText(object, "immediateResponse", frame.immediateResponse);
  QJsonArray segments;
  for (int k = 0; k < kSegmentsPerFrame; ++k) {
    const Segment& segment = frame.segments[static_cast<size_t>(k)];
    if (segment.type != SegmentType::None) segments.append(SegmentToJson(segment, k));
  }
  object["segments"] = segments;
  return object;
}

// ---- reading -------------------------------------------------------------

struct JsonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw JsonError(path + ": " + what);
}

std::string Join(const std::string& path, const QString& key) {
  return path.empty() ? key.toStdString() : path + "." + key.toStdString();
}

std::string Index(const std::string& path, qsizetype index) {
  return path + "[" + std::to_string(index) + "]";
}

// An object whose keys are all known; a misspelt key would otherwise be
// dropped without a word.
class Reader {
 public:
  Reader(const QJsonValue& value, std::string path) : path_(std::move(path)) {
    if (!value.isObject()) Fail(path_.empty() ? "(top level)" : path_, "expected an object");
    object_ = value.toObject();
  }

  void AllowOnly(std::initializer_list<const char*> keys) const {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
      const bool known =
          std::any_of(keys.begin(), keys.end(), [&](const char* key) { return it.key() == key; });
      if (!known) Fail(Join(path_, it.key()), "unknown key");
    }
  }

  bool Has(const char* key) const { return object_.contains(key); }
  QJsonValue Value(const char* key) const { return object_.value(key); }
  std::string PathOf(const char* key) const { return Join(path_, key); }

  QJsonValue Required(const char* key) const {
    if (!Has(key)) Fail(PathOf(key), "missing");
    return Value(key);
  }

  // An integer 0..max; fallback when the key is absent and optional.
  int Integer(const char* key, int max, std::optional<int> fallback) const {
    if (!Has(key)) {
      if (!fallback) Fail(PathOf(key), "missing");
      return *fallback;
    }
    return IntegerOf(Value(key), PathOf(key), max);
  }

  static int IntegerOf(const QJsonValue& value, const std::string& path, int max) {
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > max || std::floor(number) != number) {
      Fail(path, "expected an integer 0.." + std::to_string(max));
    }
    return static_cast<int>(number);
  }

  QString String(const char* key, const QString& fallback) const {
    if (!Has(key)) return fallback;
    const QJsonValue value = Value(key);
    if (!value.isString()) Fail(PathOf(key), "expected a string");
    return value.toString();
  }

 private:
  QJsonObject object_;
  std::string path_;
};

int HexDigit(QChar c) {
  if (c >= '0' && c <= '9') return c.unicode() - '0';
  if (c >= 'A' && c <= 'F') return c.unicode() - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c.unicode() - 'a' + 10;
  return -1;
}

std::vector<uint8_t> BytesOfHex(const QString& text, const std::string& path, size_t maxBytes) {
  if (text.size() % 2 != 0) Fail(path, "expected an even number of HEX digits");
  if (static_cast<size_t>(text.size()) / 2 > maxBytes) {
    Fail(path, "more than " + std::to_string(maxBytes) + " bytes");
  }
  std::vector<uint8_t> bytes;
  for (qsizetype i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) Fail(path, "expected HEX digits");
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return bytes;
}

// A name, area or immediate-response field: the plain text, or its 18 bytes
// in HEX under "<key>Bytes" for fields that the plain text cannot hold.
FixedText ReadText(const Reader& reader, const char* key, bool required) {
  FixedText field{};
  const std::string bytesKey = std::string(key) + "Bytes";
  if (reader.Has(bytesKey.c_str())) {
    const QJsonValue value = reader.Value(bytesKey.c_str());
    const std::string path = reader.PathOf(bytesKey.c_str());
    if (!value.isString()) Fail(path, "expected a string");
    const auto bytes = BytesOfHex(value.toString(), path, kNameWidth);
    if (bytes.size() != kNameWidth) Fail(path, "expected 18 bytes (36 HEX digits)");
    std::copy(bytes.begin(), bytes.end(), field.begin());
    if (reader.Has(key) && reader.String(key, {}) != Latin1TextOf(field)) {
      Fail(reader.PathOf(key), "does not match " + path);
    }
    return field;
  }
  if (required && !reader.Has(key)) Fail(reader.PathOf(key), "missing");
  const QString text = reader.String(key, {});
  if (text.size() > kMaxNameLength) Fail(reader.PathOf(key), "more than 16 characters");
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x01 || c > 0x7F) Fail(reader.PathOf(key), "characters must be 0x01..0x7F");
    field[static_cast<size_t>(i)] = static_cast<char>(c);
  }
  return field;
}

Address ReadAddress(const Reader& reader, const char* key, const Address& fallback) {
  if (!reader.Has(key)) return fallback;
  const QString text = reader.String(key, {});
  const QStringList parts = text.split('.');
  Address address{};
  bool good = parts.size() == 4;
  for (qsizetype i = 0; good && i < 4; ++i) {
    const QString& part = parts[i];
    bool number = !part.isEmpty() && part.size() <= 3 &&
                  std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
    const int value = number ? part.toInt() : -1;
    good = number && value <= 255;
    if (good) address[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
  }
  if (!good) Fail(reader.PathOf(key), "expected a dotted address such as 192.168.0.1");
  return address;
}

// A named value, or (from minNumber on, when given) the stored number of a
// value that has no name.
int ReadEnum(const Reader& reader, const char* key, std::initializer_list<const char*> names,
             int firstValue, std::optional<int> fallback, std::optional<int> minNumber) {
  if (!reader.Has(key)) {
    if (!fallback) Fail(reader.PathOf(key), "missing");
    return *fallback;
  }
  const QJsonValue value = reader.Value(key);
  std::string choices;
  int code = firstValue;
  for (const char* name : names) {
    if (value.isString() && value.toString() == name) return code;
    choices += (choices.empty() ? "" : ", ") + std::string(name);
    ++code;
  }
  if (!minNumber) Fail(reader.PathOf(key), "expected " + choices);
  if (value.isDouble()) {
    const int number = Reader::IntegerOf(value, reader.PathOf(key), 0xFFFF);
    if (number >= *minNumber) return number;
  }
  Fail(reader.PathOf(key),
       "expected " + choices + " or a stored number " + std::to_string(*minNumber) + "..65535");
}

Segment ReadSegment(const Reader& reader) {
  reader.AllowOnly({"index", "type", "format", "size", "data"});
  Segment segment;
  segment.type = static_cast<SegmentType>(
      ReadEnum(reader, "type", {"CONST", "ARRAY", "SKIP"}, 1, std::nullopt, 1));
  segment.format =
      static_cast<uint16_t>(ReadEnum(reader, "format", {"NONE", "HEX", "ASCII"}, 0, 0, 0));
  segment.size = static_cast<uint16_t>(reader.Integer("size", 0xFFFF, std::nullopt));
  const auto data = BytesOfHex(reader.String("data", {}), reader.PathOf("data"), kConstDataBytes);
  std::copy(data.begin(), data.end(), segment.data.begin());
  return segment;
}

Frame ReadFrame(const Reader& reader) {
  reader.AllowOnly({"slot", "name", "nameBytes", "direction", "immediateResponseSending", "area",
                    "areaBytes", "immediateResponse", "immediateResponseBytes", "segments"});
  Frame frame;
  frame.name = ReadText(reader, "name", true);
  frame.direction = static_cast<FrameDirection>(
      ReadEnum(reader, "direction", {"Send", "Receive"}, 1, std::nullopt, 0));
  frame.immediateResponseSending =
      static_cast<uint16_t>(reader.Integer("immediateResponseSending", 0xFFFF, 0));
  frame.area = ReadText(reader, "area", false);
  frame.immediateResponse = ReadText(reader, "immediateResponse", false);
  const QJsonValue segments = reader.Value("segments");
  if (segments.isUndefined()) return frame;
  if (!segments.isArray()) Fail(reader.PathOf("segments"), "expected an array");
  const QJsonArray array = segments.toArray();
  std::set<int> indexes;
  for (qsizetype i = 0; i < array.size(); ++i) {
    const Reader segment(array[i], Index(reader.PathOf("segments"), i));
    const int index = segment.Integer("index", kSegmentsPerFrame - 1, std::nullopt);
    if (!indexes.insert(index).second) Fail(segment.PathOf("index"), "used twice");
    frame.segments[static_cast<size_t>(index)] = ReadSegment(segment);
  }
  return frame;
}

Group ReadGroup(const Reader& reader) {
  reader.AllowOnly({"name", "nameBytes", "asciiConversion", "reserved", "frames"});
  Group group;
  group.name = ReadText(reader, "name", true);
  group.asciiConversion =
      static_cast<uint16_t>(reader.Integer("asciiConversion", 0xFFFF, kAsciiConversionNone));
  group.reserved = static_cast<uint16_t>(reader.Integer("reserved", 0xFFFF, 0));
  const QJsonValue frames = reader.Value("frames");
  if (frames.isUndefined()) return group;
  if (!frames.isArray()) Fail(reader.PathOf("frames"), "expected an array");
  const QJsonArray array = frames.toArray();
  for (qsizetype i = 0; i < array.size(); ++i) {
    const Reader frame(array[i], Index(reader.PathOf("frames"), i));
    const int slot = frame.Integer("slot", kFrameSlots - 1, std::nullopt);
    auto& place = group.frames[static_cast<size_t>(slot)];
    if (place) Fail(frame.PathOf("slot"), "used twice");
    place = ReadFrame(frame);
  }
  return group;
}

BasicParameters ReadParameters(const Reader& reader) {
  reader.AllowOnly({"ipAddress", "hsStationNo", "subnetMask", "ttl", "retryLimit",
                    "connectionWaitTimeout", "disconnectionWaitTimeout", "rxWaitTimeout",
                    "connectionNo", "media", "gateway"});
  const BasicParameters start;
  BasicParameters p;
  auto number = [&](const char* key, uint16_t fallback) {
    return static_cast<uint16_t>(reader.Integer(key, 0xFFFF, fallback));
  };
  p.ipAddress = ReadAddress(reader, "ipAddress", start.ipAddress);
  p.hsStationNo = number("hsStationNo", start.hsStationNo);
  p.subnetMask = ReadAddress(reader, "subnetMask", start.subnetMask);
  p.ttl = number("ttl", start.ttl);
  p.retryLimit = number("retryLimit", start.retryLimit);
  p.connectionWaitTimeout = number("connectionWaitTimeout", start.connectionWaitTimeout);
  p.disconnectionWaitTimeout = number("disconnectionWaitTimeout", start.disconnectionWaitTimeout);
  p.rxWaitTimeout = number("rxWaitTimeout", start.rxWaitTimeout);
  p.connectionNo = number("connectionNo", start.connectionNo);
  p.media = number("media", start.media);
  p.gateway = ReadAddress(reader, "gateway", start.gateway);
  return p;
}

Project ReadProject(const QJsonValue& value) {
  const Reader reader(value, "");
  reader.AllowOnly({"linkType", "parameters", "groups"});
  Project project;
  project.linkType =
      static_cast<LinkType>(ReadEnum(reader, "linkType", {"KORA", "KORAX"}, 0, 0, std::nullopt));
  if (reader.Has("parameters")) {
    project.parameters = ReadParameters(Reader(reader.Value("parameters"), "parameters"));
  }
  const QJsonValue groups = reader.Value("groups");
  if (groups.isUndefined()) return project;
  if (!groups.isArray()) Fail("groups", "expected an array");
  const QJsonArray array = groups.toArray();
  if (array.size() > kMaxGroups) Fail("groups", "more than 20 groups");
  for (qsizetype i = 0; i < array.size(); ++i) {
    project.groups.push_back(ReadGroup(Reader(array[i], Index("groups", i))));
  }
  return project;
}

}  // namespace

QByteArray ProjectToJson(const Project& project) {
  QJsonObject root;
  root["linkType"] = project.linkType == LinkType::Korax ? "KORAX" : "KORA";
  const BasicParameters& p = project.parameters;
  QJsonObject parameters;
  parameters["ipAddress"] = DottedQuad(p.ipAddress);
  parameters["hsStationNo"] = p.hsStationNo;
  parameters["subnetMask"] = DottedQuad(p.subnetMask);
  parameters["ttl"] = p.ttl;
  parameters["retryLimit"] = p.retryLimit;
  parameters["connectionWaitTimeout"] = p.connectionWaitTimeout;
  parameters["disconnectionWaitTimeout"] = p.disconnectionWaitTimeout;
  parameters["rxWaitTimeout"] = p.rxWaitTimeout;
  parameters["connectionNo"] = p.connectionNo;
  parameters["media"] = p.media;
  parameters["gateway"] = DottedQuad(p.gateway);
  root["parameters"] = parameters;
  QJsonArray groups;
  for (const Group& group : project.groups) {
    QJsonObject object;
    PutText(object, "name", group.name);
    object["asciiConversion"] = group.asciiConversion;
    object["reserved"] = group.reserved;
    QJsonArray frames;
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group.frames[static_cast<size_t>(slot)];
      if (frame) frames.append(FrameToJson(*frame, slot));
    }
    object["frames"] = frames;
    groups.append(object);
  }
  root["groups"] = groups;
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ProjectFromJson(const QByteArray& json, Project& project, std::string& error) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    error = "not valid JSON at offset " + std::to_string(parseError.offset) + ": " +
            parseError.errorString().toStdString();
    return false;
  }
  try {
    project = ReadProject(document.isObject() ? QJsonValue(document.object()) : QJsonValue());
  } catch (const JsonError& failure) {
    error = failure.what();
    return false;
  }
  return true;
}

}  // namespace kora
