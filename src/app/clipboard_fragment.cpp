/*
 * Turns frames or whole groups into a small JSON document and pastes such a document into a
 * project. A Fragment carries its content as a Project, so the project's own JSON code writes and
 * reads it. Copying gives a Fragment, FragmentToJson and FragmentFromJson take it to text and
 * back, and PasteFragment adds it to a project. Pasting finds free names, keeps the limits on
 * frames, groups and block size, and moves the selection to what was pasted.
 */
#include "app/clipboard_fragment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <set>

#include "app/group_commands.h"
#include "image/module_image.h"
#include "image/project_json.h"
#include "model/i18n.h"

namespace kora {

namespace {

// The document is an object with two members, such as "fragment": "frames" and "project": the
// content. Writer and reader share these words, so changing one stops older clipboard text from
// being read.
constexpr char kKindKey[] = "fragment";
constexpr char kContentKey[] = "project";
constexpr char kFramesWord[] = "frames";
constexpr char kGroupsWord[] = "groups";

// The detail says which limit the paste met.
Message CantAddFrame(const char* why) {
  Message message = ProgramError(Translate("Clipboard", "Editing Error : Can't add frame!"));
  // The callers mark their text with QT_TRANSLATE_NOOP, which only makes it known to the
  // translation tools; the lookup happens here and must use the same context name.
  message.detail = QCoreApplication::translate("ClipboardFragment", why).toStdString();
  return message;
}

// Checks the limits, gives the frames free names, places them, and then settles which immediate
// responses still hold. It may fail halfway through placing, so it must work on a copy, as
// PasteFragment has it do.
StepOutcome PasteFrames(const Group& source, Project& project, Selection& selection) {
  Group* group = project.group(selection.selectedGroup);
  if (group == nullptr) {
    return {CantAddFrame(QT_TRANSLATE_NOOP("ClipboardFragment", "No group is selected."))};
  }
  std::vector<const Frame*> receives;
  std::vector<const Frame*> sends;
  for (const auto& slot : source.frames) {
    if (!slot) continue;
    (slot->direction == FrameDirection::Receive ? receives : sends).push_back(&*slot);
  }
  // From here on r and s are the numbers of Receive and Send frames in the target group, and they
  // grow as frames are placed.
  int r = CountFrames(group, FrameDirection::Receive);
  int s = CountFrames(group, FrameDirection::Send);
  const int added = static_cast<int>(receives.size() + sends.size());
  if (added == 0) {
    return {CantAddFrame(QT_TRANSLATE_NOOP("ClipboardFragment", "The clipboard holds no frame."))};
  }
  if (r + s + added > kMaxFramesPerGroup) {
    return {
        CantAddFrame(QT_TRANSLATE_NOOP("ClipboardFragment", "A group holds at most 16 frames."))};
  }
  // Tested apart from the total: 6 Receive frames and 3 more make 9, too many even in a group with
  // room for 16 frames.
  if (r + static_cast<int>(receives.size()) > kMaxReceiveFrames) {
    return {CantAddFrame(
        QT_TRANSLATE_NOOP("ClipboardFragment", "A group holds at most 8 Receive frames."))};
  }

  std::set<std::string> taken;
  for (const auto& slot : group->frames) {
    if (slot) taken.insert(TextOf(slot->name));
  }
  std::map<std::string, std::string> renamed;
  // Each name given out is taken at once, so two pasted frames of the same name also end up
  // different. Changed names are noted for the responses below.
  const auto nameOf = [&](const Frame& frame) {
    const std::string name = TextOf(frame.name);
    const std::string free = FreeName(name, [&](const std::string& n) { return taken.count(n); });
    taken.insert(free);
    if (free != name) renamed[name] = free;
    return free;
  };
  std::vector<std::pair<Frame, bool>> pasted;  // the frame, and whether it is a Receive frame
  for (const Frame* frame : receives) pasted.emplace_back(*frame, true);
  for (const Frame* frame : sends) pasted.emplace_back(*frame, false);
  // All names are settled before any response is looked up. The Receive frames come first in the
  // list, and the Send frames they refer to get their names later in this loop.
  for (auto& [frame, receive] : pasted) SetText(frame.name, nameOf(frame));
  for (auto& [frame, receive] : pasted) {
    const auto it = renamed.find(TextOf(frame.immediateResponse));
    if (it != renamed.end()) SetText(frame.immediateResponse, it->second);
  }

  // Kept because r grows below, and the check of the responses has to start at the first pasted
  // Receive frame.
  const int firstReceive = r;
  int firstSlot = -1;
  for (auto& [frame, receive] : pasted) {
    // Receive frames fill the slots from 0 and Send frames follow them. With 2 Receive and 3 Send
    // frames, a pasted Receive frame goes to slot 2, where the Send frames begin, so it has to be
    // inserted; a Send frame pasted next goes to slot 3 + 3 = 6.
    const EditOperation operation = !receive ? EditOperation::NewSendFrame
                                    : s > 0  ? EditOperation::InsertReceiveFrame
                                             : EditOperation::NewReceiveFrame;
    const int slot = receive ? r : r + s;
    Frame* place = PlaceFrame(group, operation, slot);
    if (place == nullptr) {
      return {CantAddFrame(QT_TRANSLATE_NOOP("ClipboardFragment", "The group has no free slot."))};
    }
    *place = frame;
    (receive ? r : s) += 1;
    if (firstSlot < 0) firstSlot = slot;
  }
  // A pasted Receive frame keeps its immediate response only where the name
  // means a frame of its new group that answers.
  for (int slot = firstReceive; slot < firstReceive + static_cast<int>(receives.size()); ++slot) {
    // The pasted Receive frames stand in one run, so each of these slots is filled. This waits
    // until the Send frames are placed, as a response may name one of them.
    Frame& frame = *group->frames[static_cast<size_t>(slot)];
    if (!AnswersInGroup(group, TextOf(frame.immediateResponse))) frame.immediateResponse.fill('\0');
  }
  const bool receiveFirst = !receives.empty();
  selection.activeList = receiveFirst ? FrameList::Receive : FrameList::Send;
  // A row counts within its own list, so a Send frame's row is its slot less the Receive frames:
  // slot 5 after 2 Receive frames is row 3.
  selection.selectedRow = receiveFirst ? firstSlot : firstSlot - r;
  selection.selectedSlot = firstSlot;
  return {};
}

StepOutcome PasteGroups(const std::vector<Group>& groups, Project& project, Selection& selection) {
  // Both cases are refused before any group is added.
  if (groups.empty() || project.groupCount() + static_cast<int>(groups.size()) > kMaxGroups) {
    return {ProgramError(Translate("Clipboard", "Editing Error : Can't add group!"))};
  }
  std::string last;
  for (Group group : groups) {
    // Names are checked against the project as it grows, so two groups of one name in the fragment
    // get different names.
    last = FreeName(TextOf(group.name), [&](const std::string& name) {
      for (const Group& g : project.groups) {
        if (TextEquals(g.name, name)) return true;
      }
      return false;
    });
    SetText(group.name, last);
    InsertGroupInOrder(project, std::move(group));
  }
  // InsertGroupInOrder chooses the position, so the group pasted last is found again by its name,
  // which was free until then.
  for (int g = 0; g < project.groupCount(); ++g) {
    if (TextEquals(project.groups[static_cast<size_t>(g)].name, last)) selection.selectedGroup = g;
  }
  return {};
}

}  // namespace

// True for a Send frame of that name whose immediateResponseSending is set; a missing name, a
// Receive frame or a Send frame without the flag gives false.
bool AnswersInGroup(const Group* group, const std::string& name) {
  const Frame* frame = FindFrameByName(group, name);
  return frame != nullptr && frame->direction == FrameDirection::Send &&
         frame->immediateResponseSending != 0;
}

Fragment CopyFrame(const Project& project, int group, int slot) {
  Fragment fragment{FragmentKind::Frames, {}};
  fragment.content.linkType = project.linkType;
  const Group* source = project.group(group);
  // A bad group or slot gives a fragment without groups, which PasteFragment refuses. An empty
  // slot gives a group without a frame, and PasteFrames refuses that.
  if (source == nullptr || slot < 0 || slot >= kFrameSlots) return fragment;
  Group holder;
  holder.name = source->name;
  holder.asciiConversion = source->asciiConversion;
  holder.frames[static_cast<size_t>(slot)] = source->frames[static_cast<size_t>(slot)];
  fragment.content.groups.push_back(holder);
  return fragment;
}

Fragment CopyGroup(const Project& project, int group) {
  Fragment fragment{FragmentKind::Groups, {}};
  fragment.content.linkType = project.linkType;
  if (const Group* source = project.group(group)) fragment.content.groups.push_back(*source);
  return fragment;
}

QByteArray FragmentToJson(const Fragment& fragment) {
  QJsonObject root;
  root.insert(kKindKey, fragment.kind == FragmentKind::Frames ? kFramesWord : kGroupsWord);
  // ProjectToJson returns text, which is parsed again so that the content is nested as an object
  // and not as a quoted string.
  root.insert(kContentKey, QJsonDocument::fromJson(ProjectToJson(fragment.content)).object());
  return QJsonDocument(root).toJson();
}

std::optional<Fragment> FragmentFromJson(const QByteArray& json, std::string& error) {
  const QJsonDocument document = QJsonDocument::fromJson(json);
  // Text that is not JSON gives an empty object here, so the lookups below are harmless and the
  // test that follows turns it away.
  const QJsonObject root = document.object();
  const QString kind = root.value(kKindKey).toString();
  if (!document.isObject() || (kind != kFramesWord && kind != kGroupsWord) ||
      !root.value(kContentKey).isObject()) {
    error = "not frames or groups of a project";
    return std::nullopt;
  }
  // Written out again below, a key named twice would already be down to one.
  if (error = DuplicateKeyProblem(json); !error.empty()) return std::nullopt;
  Fragment fragment;
  fragment.kind = kind == kFramesWord ? FragmentKind::Frames : FragmentKind::Groups;
  const QByteArray content = QJsonDocument(root.value(kContentKey).toObject()).toJson();
  if (!ProjectFromJson(content, fragment.content, error)) return std::nullopt;
  return fragment;
}

StepOutcome PasteFragment(const Fragment& fragment, Project& project, Selection& selection) {
  // Pasted into a copy, so that a refusal leaves the project as it was.
  Project result = project;
  // The selection is worked on as a copy for the same reason, and both copies are handed over
  // together at the end.
  Selection shown = selection;
  StepOutcome outcome;
  if (fragment.kind == FragmentKind::Groups) {
    outcome = PasteGroups(fragment.content.groups, result, shown);
  } else if (fragment.content.groups.size() == 1) {
    outcome = PasteFrames(fragment.content.groups.front(), result, shown);
  } else {
    outcome = {CantAddFrame(
        QT_TRANSLATE_NOOP("ClipboardFragment", "Frames paste into one group at a time."))};
  }
  if (!outcome.ok()) return outcome;
  // Measured on the whole project after the paste, since the limit is on the block that holds the
  // frames of all groups together. A paste within the counts can still be refused here.
  if (const uint32_t length = FrameBlockLength(result); length > kMaxFrameBlockSize) {
    return {FrameDataTooLargeMessage(length)};
  }
  result.modified = true;
  project = std::move(result);
  selection = shown;
  return {};
}

}  // namespace kora
