// Project files for the end-to-end tests: written whole, read back as bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "image/file_io.h"
#include "image/project_file.h"

namespace kora::test {

// Writes the project as dir/name and returns the path.
inline std::string WriteProject(const std::string& dir, Project project,
                                const std::string& name = "in.kor") {
  RecordingPrompter prompter;
  const auto bytes = ProjectFileBytes(project, prompter);
  EXPECT_TRUE(bytes.has_value());
  std::string error;
  const std::string path = dir + "/" + name;
  EXPECT_TRUE(WriteFileAtomically(path, *bytes, error)) << error;
  return path;
}

inline Block ReadBytes(const std::string& path) {
  Block bytes;
  std::string error;
  EXPECT_TRUE(ReadFileBytes(path, bytes, error)) << error;
  return bytes;
}

}  // namespace kora::test
