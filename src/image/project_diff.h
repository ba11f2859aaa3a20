// The differences of two projects, in words: parameter names, group and frame
// names and segment fields, one difference a line. kora diff, kora verify and
// the editor's compare with the module all word them so.
#pragma once

#include <optional>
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

// One difference, as data for a program and as the line a person reads.
struct Difference {
  std::string where;  // the part: "parameters", "group \"G\", frame 01 \"F\"", empty for the
                      // whole project
  std::string what;   // the field ("ttl", "name"), the kind of a part held on one side only
                      // ("group", "frame", "segment"), or "slot" for a frame that moved
  // Each side's value; a part held on one side only has its label on that
  // side and nothing on the other.
  std::optional<std::string> a;
  std::optional<std::string> b;
  // "WHERE: A -> B", "WHERE: only in NAME" or "group "G", frame F: moved
  // from slot 01 to 02", in the words of the installed translators (kora
  // installs none); what is always kora's own word.
  std::string text;
};

// A value that differs; where and what are joined into the line's key by
// the caller's choice ("parameters.ttl", "group \"G\": name").
Difference ValueDifference(std::string where, std::string what, const std::string& key,
                           std::string a, std::string b);

std::vector<std::string> DifferenceLines(const std::vector<Difference>& differences);

// None when the compared parts are the same.
std::vector<Difference> ProjectDifferences(const Project& a, const Project& b,
                                           const std::string& nameA, const std::string& nameB,
                                           DiffParts parts = {});

}  // namespace kora
