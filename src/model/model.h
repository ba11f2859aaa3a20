// The in-memory project: fixed-width records, capacities and the small lookup
// and bookkeeping operations over them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kora {

// The program's version, 1.10, which project files and module images carry
// too; set by project() in the top CMakeLists.txt.
constexpr uint8_t kVersionMajor = KORA_VERSION_MAJOR;
constexpr uint8_t kVersionMinor = KORA_VERSION_MINOR;

constexpr int kMaxGroups = 20;
constexpr int kFrameSlots = 20;         // width of the image's frame table
constexpr int kMaxFramesPerGroup = 16;  // editing never fills slots 16..19
constexpr int kMaxReceiveFrames = 8;
constexpr int kSegmentsPerFrame = 8;
constexpr int kNameWidth = 18;  // 16 characters and the terminator
constexpr int kMaxNameLength = 16;
constexpr int kConstDataBytes = 32;
constexpr int kMaxSegmentLength = 2048;
constexpr uint16_t kVariableSize = 0xFFFF;

enum class LinkType : uint16_t { Kora = 0, Korax = 1 };
enum class FrameDirection : uint16_t { Send = 1, Receive = 2 };
enum class SegmentType : uint16_t { None = 0, Const = 1, Array = 2, Skip = 3 };
enum class DataFormat : uint16_t { Hex = 1, Ascii = 2 };

enum class EditOperation {
  None = 0,
  AddGroup = 1,
  DeleteGroup = 2,
  EditGroup = 3,
  NewReceiveFrame = 4,
  EditReceiveFrame = 5,
  InsertReceiveFrame = 6,
  NewSendFrame = 7,
  EditSendFrame = 8,
};

// Frame lists of the main window, numbered as their FrameDirection.
enum class FrameList : uint16_t { None = 0, Send = 1, Receive = 2 };

// A zero-terminated text of fixed width, mapped directly into the image.
using FixedText = std::array<char, kNameWidth>;

// The text up to the first NUL, never past the field.
std::string TextOf(const FixedText& field);
// Copies at most 16 characters and zero-fills the rest.
void SetText(FixedText& field, std::string_view text);
[[nodiscard]] bool TextEquals(const FixedText& field, std::string_view text);
// A stored text as a line of text output shows it: every byte outside
// printable ASCII but the tab escaped (\n, \r, else \x1B), so that a name
// from a file can neither break a line nor drive the terminal.
std::string EscapedText(std::string_view text);

using Address = std::array<uint8_t, 4>;

struct BasicParameters {
  Address ipAddress{0, 0, 0, 0};
  uint16_t hsStationNo = 0;
  Address subnetMask{255, 255, 255, 0};
  uint16_t ttl = 50;
  uint16_t retryLimit = 2;
  uint16_t connectionWaitTimeout = 20;
  uint16_t disconnectionWaitTimeout = 10;
  uint16_t rxWaitTimeout = 5;
  uint16_t connectionNo = 3;
  uint16_t media = 0;
  Address gateway{0, 0, 0, 0};
  bool operator==(const BasicParameters&) const = default;
};
constexpr int kBasicParametersSize = 28;

// KORA media codes; KORAX stores the list position 0..6.
constexpr uint16_t kKoraMedia10B25 = 0x00;
constexpr uint16_t kKoraMedia10BT = 0x80;

struct Segment {
  uint16_t format = 0;  // DataFormat; 0 in an empty segment
  uint16_t position = 0;
  SegmentType type = SegmentType::None;
  uint16_t size = 0;
  std::array<uint8_t, kConstDataBytes> data{};
  bool operator==(const Segment&) const = default;
};
constexpr int kSegmentRecordSize = 40;

struct Frame {
  FrameDirection direction = FrameDirection{0};
  uint16_t immediateResponseSending = 0;
  uint16_t segmentCount = 0;
  FixedText name{};
  FixedText area{};
  uint16_t dataSize = 0;
  uint16_t arraySize = 0;
  FixedText immediateResponse{};
  uint32_t immediateResponseOffset = 0;
  std::array<uint32_t, kSegmentsPerFrame> segmentOffsets{};
  std::array<Segment, kSegmentsPerFrame> segments{};
  bool operator==(const Frame&) const = default;
};
constexpr int kFrameRecordSize = 100;

struct Group {
  FixedText name{};
  uint16_t asciiConversion = 0;  // 2 set, 1 (or 0) none
  uint16_t frameCount = 0;
  uint16_t reserved = 0;
  std::array<uint32_t, kFrameSlots> frameOffsets{};
  std::array<std::optional<Frame>, kFrameSlots> frames{};
  bool operator==(const Group&) const = default;
};
constexpr uint16_t kAsciiConversionNone = 1;
constexpr uint16_t kAsciiConversionSet = 2;

struct Project {
  LinkType linkType = LinkType::Kora;
  BasicParameters parameters;
  // In ascending name order, the order of the main window's group list; at most
  // kMaxGroups. groupCount is groups.size().
  std::vector<Group> groups;
  bool modified = false;
  std::string fileName;  // without directory; empty: no file ("NONAME")
  std::string filePath;  // full path; empty: no file

  int groupCount() const { return static_cast<int>(groups.size()); }
  Group* group(int index);
  const Group* group(int index) const;
};

struct Selection {
  int selectedGroup = -1;
  FrameList activeList = FrameList::None;
  int selectedRow = 0;
  int selectedSlot = 0;
  EditOperation operation = EditOperation::None;
};

// Frames in slots 0..15 whose direction equals the given one; 0 for no group.
int CountFrames(const Group* group, FrameDirection direction);
// The slot that a row of a frame list stands for.
int SlotOf(const Group* group, FrameList list, int row);
[[nodiscard]] Frame* FindFrameByName(Group* group, std::string_view name);
[[nodiscard]] const Frame* FindFrameByName(const Group* group, std::string_view name);
// A group name that more than one group bears, or a frame name that more
// than one frame of a group bears: the editor never gives one, a file may.
struct NameGivenTwice {
  int group = 0;            // the first group of the name, or the frames' group
  bool frames = false;      // a frame name within the group, else a group name
  std::vector<int> places;  // the group indices, or the slots, that bear it
  std::string name;
};
// In group order; in each group its own name first, then its frames' in slot order.
std::vector<NameGivenTwice> NamesGivenTwice(const Project& project);

// The frame an immediate response of this name reaches in the module: the
// image resolves the name to the last frame that bears it, in slot order.
[[nodiscard]] const Frame* ImmediateResponseFrame(const Group* group, std::string_view name);
[[nodiscard]] bool IsImmediateResponseTarget(const Group* group, std::string_view name);
void RenameImmediateResponse(Group* group, std::string_view oldName, std::string_view newName);
void ClearImmediateResponse(Group* group, std::string_view name);
uint16_t FrameDataSize(const Frame* frame);
// Releases the group and closes the gap; keeps selectedGroup within the table.
void RemoveGroup(Project& project, Selection& selection, int index);
void RemoveAllGroups(Project& project, Selection& selection);
// Inserts the name before the first entry that it sorts before (case-sensitive
// byte order) and returns its position.
int InsertNameInOrder(std::vector<std::string>& names, const std::string& name);
// Puts the group into its name-ordered place and returns that place.
int InsertGroupInOrder(Project& project, Group group);
// The name itself when free, else NAME_2, NAME_3, ... cut to 16 characters.
std::string FreeName(const std::string& name, const std::function<bool(const std::string&)>& taken);
// Releases the frame in the slot and moves the frames after it down by one.
void RemoveFrame(Group* group, int slot);
// Places a new zero-filled frame for NewReceiveFrame, NewSendFrame or
// InsertReceiveFrame (which first moves slots selectedSlot..14 up one), or
// returns the frame in the slot for the two edit operations. Returns nullptr
// when the operation is not a frame operation or the slot is out of range.
[[nodiscard]] Frame* PlaceFrame(Group* group, EditOperation operation, int slot);

// A stored code and the name that the editor, the reports and the project
// files all give it.
struct CodeName {
  uint16_t code;
  const char* name;
};
inline constexpr std::array<CodeName, 2> kLinkTypeNames = {{{0, "KORA"}, {1, "KORAX"}}};
inline constexpr std::array<CodeName, 2> kDirectionNames = {{{1, "Send"}, {2, "Receive"}}};
// In type-box order: a type's code is its position.
inline constexpr std::array<CodeName, 4> kSegmentTypeNames = {
    {{0, "NONE"}, {1, "CONST"}, {2, "ARRAY"}, {3, "SKIP"}}};
inline constexpr std::array<CodeName, 3> kDataFormatNames = {
    {{0, "NONE"}, {1, "HEX"}, {2, "ASCII"}}};
// The name of the code in the table, or nullptr when it has none.
const char* NameOfCode(std::span<const CodeName> names, uint16_t code);

const char* DirectionWord(uint16_t direction);  // "Send", "Receive" or ""
// A link type's name from kLinkTypeNames, and back; nothing for another name.
const char* LinkTypeName(LinkType linkType);
std::optional<LinkType> LinkTypeNamed(std::string_view name);

}  // namespace kora

namespace kora {

// The media entries of a link type, in list order: KORAX stores the position,
// KORA stores 0 ("10B-2/5") or 0x80 ("10B-T").
const std::vector<std::string>& MediaNames(LinkType linkType);
// The name of a stored media code, or "" when it has none in that link type.
std::string MediaName(LinkType linkType, uint16_t media);

}  // namespace kora
