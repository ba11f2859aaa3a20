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
};

// Each line reads "WHERE: A -> B" or "WHERE: only in NAME"; none when the
// compared parts are the same.
std::vector<std::string> ProjectDifferences(const Project& a, const Project& b,
                                            const std::string& nameA, const std::string& nameB,
                                            DiffParts parts = {});

}  // namespace kora
