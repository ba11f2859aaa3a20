// The differences of two projects, in words: parameter names, group and frame
// names and segment fields, one difference a line. kora diff, kora verify and
// the editor's compare with the module all word them so.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace kora {

// Which parts of the two projects are compared.
struct DiffParts {
  bool linkType = true;
  bool parameters = true;
  bool groups = true;
  // Frames meet by slot alone: a frame inserted before others reads as each
  // later slot renamed. Otherwise frames meet by name and a slot change is a
  // move.
  bool bySlot = false;
};

// Each line reads "WHERE: A -> B", "WHERE: only in NAME" or "group "G", frame
// F: moved from slot 01 to 02"; none when the compared parts are the same. The
// words are those of the installed translators: kora installs none.
std::vector<std::string> ProjectDifferences(const Project& a, const Project& b,
                                            const std::string& nameA, const std::string& nameB,
                                            DiffParts parts = {});

}  // namespace kora
