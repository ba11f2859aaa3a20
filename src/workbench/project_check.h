// A lint of what the frame editor cannot see frame by frame: Receive frames
// that take the same message, ARRAY destinations that overlap, and immediate
// responses that no frame asks for or that do not exist, and names given twice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/model.h"

namespace kora {

enum class FindingKind {
  Ambiguous,        // two Receive frames of a group take one message
  Overlap,          // two ARRAY destinations share bytes
  MayOverlap,       // they would share bytes when a variable length runs on
  UnusedResponse,   // an immediate-response Send frame no Receive frame names
  MissingResponse,  // a Receive frame names a response that does not exist
  NotAResponse,     // it names a frame that is no immediate-response Send frame
  NeverMatches,     // segments after a variable length: the frame takes nothing
  NameTwice,        // a group name, or a frame name within its group, given more than once
};

// The word for the kind in JSON: "ambiguous", "overlap", ...
const char* FindingKindName(FindingKind kind);

struct FrameName {
  int group = -1;  // index into project.groups
  int slot = -1;
  std::string groupName;
  std::string frameName;
};

struct Finding {
  FindingKind kind = FindingKind::Ambiguous;
  FrameName frame;
  std::optional<FrameName> other;    // the second frame, for the pairs
  std::vector<uint8_t> message;      // Ambiguous: one message both frames take
  uint64_t firstByte = 0;            // Overlap, MayOverlap: the shared %MB bytes
  std::optional<uint64_t> lastByte;  // none: from firstByte on, however far
  std::vector<int> places;           // NameTwice: the slots, or the group indices, that bear it
  std::string text;                  // one line a person can act on
};

// Every finding, in group and slot order; empty for a clean project.
std::vector<Finding> CheckProject(const Project& project);
// The text of each finding, as the report ends with them.
std::vector<std::string> FindingTexts(const Project& project);

}  // namespace kora
