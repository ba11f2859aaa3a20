#include "editor/frame_editor.h"

#include <QString>
#include <optional>
#include <string_view>

#include "model/frame_info.h"
#include "model/name_check.h"
#include "model/segment_codec.h"

namespace kora {

const std::array<const char*, 4> kSegmentTypeNames = {"NONE", "CONST", "ARRAY", "SKIP"};

namespace {

constexpr int kSegmentTypeCount = 4;

bool IsEditOperation(EditOperation operation) {
  return operation == EditOperation::EditReceiveFrame || operation == EditOperation::EditSendFrame;
}

bool IsFrameOperation(EditOperation operation) {
  switch (operation) {
    case EditOperation::NewReceiveFrame:
    case EditOperation::EditReceiveFrame:
    case EditOperation::InsertReceiveFrame:
    case EditOperation::NewSendFrame:
    case EditOperation::EditSendFrame:
      return true;
    default:
      return false;
  }
}

const Frame* StoredFrame(const Project& project, const Selection& selection) {
  if (!IsEditOperation(selection.operation)) return nullptr;
  const Group* group = project.group(selection.selectedGroup);
  if (group == nullptr || selection.selectedSlot < 0 || selection.selectedSlot >= kFrameSlots) {
    return nullptr;
  }
  const auto& frame = group->frames[static_cast<size_t>(selection.selectedSlot)];
  return frame ? &*frame : nullptr;
}

// Stored texts may carry any byte (from a file or a module); each byte is
// shown as its Latin-1 character.
std::string Latin1ToUtf8(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))
      .toUtf8()
      .toStdString();
}

// Leaves a field alone when its text is unchanged, so the bytes after its
// terminator stay as they were loaded.
void WriteText(FixedText& field, const std::string& text) {
  if (!TextEquals(field, text)) SetText(field, text);
}

SegmentType TypeAt(int position) {
  if (position < 0 || position >= kSegmentTypeCount) return SegmentType::None;
  return static_cast<SegmentType>(position);
}

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%MB" in any case, then nothing or an unsigned decimal number that may have
// leading blanks and one sign.
bool AreaSyntaxValid(std::string_view area) {
  if (area.size() < 3 || !EqualsIgnoringCase(area.substr(0, 3), "%MB")) return false;
  const std::string_view rest = area.substr(3);
  if (rest.empty()) return true;
  size_t i = 0;
  while (i < rest.size() && IsBlank(rest[i])) ++i;
  if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
  const size_t digits = i;
  while (i < rest.size() && IsDigit(rest[i])) ++i;
  return i > digits && i == rest.size();
}

// 1..2048, or "FFFF" in any case for a length that is not fixed.
std::optional<uint16_t> ParseLength(std::string_view text) {
  if (EqualsIgnoringCase(text, "FFFF")) return kVariableSize;
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kMaxSegmentLength) return std::nullopt;
  }
  if (value < 1) return std::nullopt;
  return static_cast<uint16_t>(value);
}

FrameEditResult Refuse(Prompter& prompter, const std::string& text, int focus, bool selectText) {
  prompter.Show({MessageIcon::Error, kProgramTitle, text});
  return {false, focus, selectText};
}

FrameEditResult Passed() {
  return {true, 0, false};
}

// Answers a question about the Receive frames that name this Send frame.
bool AskAboutReferences(Prompter& prompter, const std::string& question) {
  prompter.Show({MessageIcon::Error, kProgramTitle, "This frame is for immediate response!"});
  return prompter.Ask({MessageIcon::Question, kProgramTitle, question}, MessageButtons::YesNo) ==
         Answer::Yes;
}

}  // namespace

FrameDirection DirectionOf(EditOperation operation) {
  return operation == EditOperation::NewSendFrame || operation == EditOperation::EditSendFrame
             ? FrameDirection::Send
             : FrameDirection::Receive;
}

bool CanOpenFrameEditor(const Project& project, const Selection& selection) {
  const Group* group = project.group(selection.selectedGroup);
  const int slot = selection.selectedSlot;
  if (group == nullptr || !IsFrameOperation(selection.operation) || slot < 0 ||
      slot >= kFrameSlots) {
    return false;
  }
  const auto& frames = group->frames;
  if (IsEditOperation(selection.operation)) {
    const auto& frame = frames[static_cast<size_t>(slot)];
    return frame && frame->direction == DirectionOf(selection.operation);
  }
  const int receive = CountFrames(group, FrameDirection::Receive);
  const int send = CountFrames(group, FrameDirection::Send);
  if (slot >= kMaxFramesPerGroup || receive + send >= kMaxFramesPerGroup) return false;
  switch (selection.operation) {
    case EditOperation::NewReceiveFrame:
      return receive < kMaxReceiveFrames && !frames[static_cast<size_t>(slot)];
    case EditOperation::InsertReceiveFrame:
      return receive < kMaxReceiveFrames && !frames[kMaxFramesPerGroup - 1];
    default:  // NewSendFrame
      return !frames[static_cast<size_t>(slot)];
  }
}

FrameForm LoadFrameForm(const Project& project, const Selection& selection) {
  FrameForm form;
  form.direction = DirectionOf(selection.operation);
  if (const Frame* frame = StoredFrame(project, selection)) {
    form.name = Latin1ToUtf8(TextOf(frame->name));
    form.area = Latin1ToUtf8(TextOf(frame->area));
    if (form.direction == FrameDirection::Receive) {
      form.immediateResponse = Latin1ToUtf8(TextOf(frame->immediateResponse));
    } else {
      form.immediateResponseSending = frame->immediateResponseSending != 0;
    }
    for (size_t i = 0; i < kSegmentsPerFrame; ++i) {
      const Segment& segment = frame->segments[i];
      SegmentForm& field = form.segments[i];
      field.type = static_cast<int>(TypeAt(static_cast<int>(segment.type)));
      // Hidden for ARRAY and SKIP, but it holds their format too, so that an
      // unchanged OK keeps it.
      field.ascii = segment.format == static_cast<uint16_t>(DataFormat::Ascii);
      if (segment.type == SegmentType::Const) {
        field.data = ConstDataText(segment);
      } else if (segment.type == SegmentType::Array || segment.type == SegmentType::Skip) {
        field.length = segment.size == kVariableSize ? "FFFF" : std::to_string(segment.size);
      }
    }
  }
  form.areaVisible = AreaShown(form.direction, form.immediateResponseSending);
  return form;
}

bool AreaShown(FrameDirection direction, bool immediateResponseSending) {
  return direction == FrameDirection::Receive || immediateResponseSending;
}

const char* AreaLabelText(FrameDirection direction) {
  return direction == FrameDirection::Send ? "Sendig Area" : "Receiving Area";
}

int DataLimit(bool ascii) {
  return ascii ? kAsciiDataLimit : kHexDataLimit;
}

SegmentLayout LayoutOfSegment(const SegmentForm& segment) {
  SegmentLayout layout;
  layout.dataLimit = DataLimit(segment.ascii);
  switch (TypeAt(segment.type)) {
    case SegmentType::Const:
      layout.dataShown = true;
      layout.asciiShown = true;
      break;
    case SegmentType::Array:
    case SegmentType::Skip:
      layout.lengthShown = true;
      break;
    case SegmentType::None:
      break;
  }
  return layout;
}

int ConvertDataText(const std::string& text, bool ascii, std::vector<uint8_t>& out) {
  const QString characters = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  std::string bytes;
  bytes.reserve(static_cast<size_t>(characters.size()));
  for (const QChar c : characters) {
    if (c.unicode() > 0xFF) return -1;
    bytes += static_cast<char>(c.unicode());
  }
  return ascii ? AsciiTextToBytes(bytes, out) : HexTextToBytes(bytes, out);
}

FrameEditResult CheckFrameForm(const FrameForm& form, Project& project, const Selection& selection,
                               Prompter& prompter) {
  Group* group = project.group(selection.selectedGroup);
  const bool send = form.direction == FrameDirection::Send;
  const bool immediate = send && form.immediateResponseSending;

  if (!ValidateName(form.name, NameKind::Frame, project, selection, prompter)) {
    return {false, kNameField, true};
  }

  if (form.areaVisible && !form.area.empty() && !AreaSyntaxValid(form.area)) {
    return Refuse(
        prompter,
        std::string("Editing Error : ") + (send ? "Sending" : "Receiving") + " area is invalid!",
        kAreaField, true);
  }

  const int limit = immediate ? kImmediateFrameSizeLimit : kFrameSizeLimit;
  int total = 0;
  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    const SegmentForm& segment = form.segments[static_cast<size_t>(n - 1)];
    const SegmentType type = TypeAt(segment.type);
    if (type == SegmentType::None) continue;
    int size = 0;
    if (type == SegmentType::Const) {
      std::vector<uint8_t> scratch;
      size = ConvertDataText(segment.data, segment.ascii, scratch);
      if (size < 1 || size > kConstDataBytes) {
        return Refuse(prompter,
                      "Editing Error : Data of Segment" + std::to_string(n) + " is invalid!",
                      DataFieldId(n), true);
      }
    } else {
      const auto length = ParseLength(segment.length);
      if (!length) {
        return Refuse(prompter,
                      "Editing Error : Length of Segment" + std::to_string(n) + " is invalid!",
                      LengthFieldId(n), true);
      }
      if (*length == kVariableSize) {
        for (int later = n + 1; later <= kSegmentsPerFrame; ++later) {
          if (TypeAt(form.segments[static_cast<size_t>(later - 1)].type) != SegmentType::None) {
            return Refuse(prompter,
                          "Editing Error : Can't add segment after the ARRAY/SKIP that size is "
                          "FFFF!",
                          TypeBoxId(later), false);
          }
        }
        continue;
      }
      size = *length;
    }
    total += size;
    if (total > limit) {
      const bool isConst = type == SegmentType::Const;
      return Refuse(prompter,
                    "Editing Error : Frame data maxium size is " + std::to_string(limit) + ".",
                    isConst ? DataFieldId(n) : LengthFieldId(n), true);
    }
  }

  auto firstOfType = [&form](SegmentType type) {
    for (int n = 1; n <= kSegmentsPerFrame; ++n) {
      if (TypeAt(form.segments[static_cast<size_t>(n - 1)].type) == type) return n;
    }
    return 0;
  };

  bool anyUsed = false;
  for (const auto& segment : form.segments) {
    if (TypeAt(segment.type) != SegmentType::None) anyUsed = true;
  }
  if (!anyUsed) {
    return Refuse(prompter, "Editing Error : There is no segment!", TypeBoxId(1), false);
  }

  if (send) {
    if (const int n = firstOfType(SegmentType::Skip)) {
      return Refuse(prompter, "Editing Error : SKIP is invalid!", TypeBoxId(n), false);
    }
    if (immediate && form.area.empty()) {
      if (const int n = firstOfType(SegmentType::Array)) {
        return Refuse(prompter, "Editing Error : You should select CONST!", TypeBoxId(n), false);
      }
    }
    if (immediate && !form.area.empty()) {
      for (int n = 1; n <= kSegmentsPerFrame; ++n) {
        const SegmentForm& segment = form.segments[static_cast<size_t>(n - 1)];
        if (TypeAt(segment.type) == SegmentType::Array &&
            ParseLength(segment.length) == kVariableSize) {
          return Refuse(prompter, "Editing Error : Length shoul not be FFFF!", LengthFieldId(n),
                        true);
        }
      }
      if (firstOfType(SegmentType::Array) == 0) {
        return Refuse(prompter, "Editing Error : You should select ARRAY!", TypeBoxId(1), false);
      }
    }
    if (const Frame* stored = StoredFrame(project, selection)) {
      const std::string storedName = TextOf(stored->name);
      if (immediate && form.name != storedName && IsImmediateResponseTarget(group, storedName)) {
        if (!AskAboutReferences(prompter, "Change immediate response [" + storedName + "] into [" +
                                              form.name + "]?")) {
          return {false, kNameField, true};
        }
        RenameImmediateResponse(group, storedName, form.name);
        return Passed();
      }
      if (!immediate && stored->immediateResponseSending != 0 &&
          IsImmediateResponseTarget(group, storedName)) {
        if (!AskAboutReferences(prompter, "Delete all immediate response [" + storedName + "]?")) {
          return {false, kImmediateResponseSendingBox, false};
        }
        ClearImmediateResponse(group, storedName);
        return Passed();
      }
    }
  } else if (!form.immediateResponse.empty()) {
    const std::string& target = form.immediateResponse;
    const Frame* frame = FindFrameByName(static_cast<const Group*>(group), target);
    if (frame == nullptr) {
      return Refuse(prompter, "Editing Error : Frame [" + target + "] is not exist!",
                    kImmediateResponseField, true);
    }
    if (frame->direction == FrameDirection::Receive) {
      return Refuse(prompter, "Editing Error : Frame [" + target + "] is receivig frame!",
                    kImmediateResponseField, true);
    }
    if (frame->immediateResponseSending == 0) {
      return Refuse(
          prompter,
          "Editing Error : Frame [" + target + "] is not frame for immediate response sending!",
          kImmediateResponseField, true);
    }
  }
  return Passed();
}

bool StoreFrameForm(const FrameForm& form, Project& project, const Selection& selection) {
  if (!CanOpenFrameEditor(project, selection)) return false;
  Group* group = project.group(selection.selectedGroup);
  Frame* frame = PlaceFrame(group, selection.operation, selection.selectedSlot);
  if (frame == nullptr) return false;

  WriteText(frame->name, form.name);
  frame->direction = form.direction;
  if (form.direction == FrameDirection::Receive) {
    WriteText(frame->immediateResponse, form.immediateResponse);
    WriteText(frame->area, form.area);
  } else {
    frame->immediateResponseSending = form.immediateResponseSending ? 1 : 0;
    // An unchecked box hides the area; the stored text stays for later.
    if (form.immediateResponseSending) WriteText(frame->area, form.area);
  }

  for (size_t i = 0; i < kSegmentsPerFrame; ++i) {
    const SegmentForm& field = form.segments[i];
    Segment& segment = frame->segments[i];
    const SegmentType type = TypeAt(field.type);
    if (type == SegmentType::None) {
      segment = Segment{};
      continue;
    }
    segment.type = type;
    segment.format = static_cast<uint16_t>(field.ascii ? DataFormat::Ascii : DataFormat::Hex);
    if (type == SegmentType::Const) {
      std::vector<uint8_t> bytes;
      const int count = ConvertDataText(field.data, field.ascii, bytes);
      // The checks passed on the same text, so count lies in 1..32.
      if (count < 1 || count > kConstDataBytes) continue;
      std::copy_n(bytes.begin(), count, segment.data.begin());
      segment.size = static_cast<uint16_t>(count);
    } else {
      segment.size = ParseLength(field.length).value_or(segment.size);
    }
  }
  project.modified = true;
  return true;
}

FrameEditResult AcceptFrameForm(const FrameForm& form, Project& project, const Selection& selection,
                                Prompter& prompter) {
  FrameEditResult result = CheckFrameForm(form, project, selection, prompter);
  if (result.accepted) result.accepted = StoreFrameForm(form, project, selection);
  return result;
}

}  // namespace kora
