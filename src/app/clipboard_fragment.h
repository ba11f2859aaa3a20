// Frames and groups on the clipboard: a piece of project JSON, and pasting it
// back through the rules by which frames and groups are created.
#pragma once

#include <QByteArray>
#include <functional>
#include <optional>
#include <string>

#include "model/model.h"
#include "model/prompter.h"

namespace kora {

// The clipboard's own type; the same JSON goes along as plain text.
inline constexpr char kFragmentMimeType[] = "application/x-kora-fragment+json";

enum class FragmentKind { Frames, Groups };

// What was copied: for Frames one group holding them in their slots, for
// Groups the groups themselves.
struct Fragment {
  FragmentKind kind = FragmentKind::Frames;
  Project content;
};

Fragment CopyFrame(const Project& project, int group, int slot);
// Whether the name is a Send frame of the group marked for immediate response
// sending: what a Receive frame may answer with.
bool AnswersInGroup(const Group* group, const std::string& name);
Fragment CopyGroup(const Project& project, int group);
QByteArray FragmentToJson(const Fragment& fragment);
// Nothing, with the reason in error, for text that is not a fragment.
std::optional<Fragment> FragmentFromJson(const QByteArray& json, std::string& error);

// Pastes the fragment: frames into the selected group (Receive frames before
// the Send frames), groups into the project in name order. Names that clash
// get free ones; an immediate response that names a pasted frame follows its
// new name, one that names any other frame is kept. The paste is whole or
// refused, the project then unchanged. On success the pasted frame or group
// is selected and the project marked modified.
StepOutcome PasteFragment(const Fragment& fragment, Project& project, Selection& selection);

}  // namespace kora
