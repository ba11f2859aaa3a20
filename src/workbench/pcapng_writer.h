// Writes what a live capture saw as a pcapng file: a section header, one
// interface and a block for each packet.
#pragma once

#include <cstdio>
#include <string>

#include "workbench/capture_reader.h"

namespace kora {

class PcapngWriter {
 public:
  // False with error set when the file cannot be made.
  bool Open(const std::string& path, int linkType, const std::string& interface,
            std::string& error);
  // False once a write has failed; error() says why.
  bool Write(const CapturedRecord& record);
  bool Close();
  const std::string& error() const { return error_; }
  ~PcapngWriter();

 private:
  bool Put(const std::string& block);
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string error_;
};

}  // namespace kora
