// Reading and replacing files under the names the system has for them. A path
// here is the bytes of the name as the command line and the file system hold
// them; it is never re-encoded, so a name that is not UTF-8 still works.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kora {

// An outcome with the system's reason when it failed.
struct [[nodiscard]] FileOutcome {
  bool ok = true;
  std::string error;  // the reason, as "File too large"; empty when ok

  static FileOutcome Failed(std::string reason) { return {false, std::move(reason)}; }
  explicit operator bool() const { return ok; }
};

// New content for `path`, written to a new file beside it and put in its place
// by Commit() only when every byte reached the disk, so a failed or short
// write (a full disk, a file-size limit) leaves the old file as it was. A link
// is followed and its target replaced, or created when it does not exist yet
// (its folder must); the link stays. An existing file keeps its permissions.
// An uncommitted file is removed with the object.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  [[nodiscard]] FileOutcome Write(const std::string& path, std::span<const uint8_t> bytes);
  // Renames the written file over the target; only after Write succeeded.
  [[nodiscard]] FileOutcome Commit();

 private:
  std::string target_;
  std::string staged_;  // empty when there is nothing to remove
};

// Write and Commit in one.
[[nodiscard]] FileOutcome ReplaceFile(const std::string& path, std::span<const uint8_t> bytes);
[[nodiscard]] FileOutcome ReplaceFile(const std::string& path, std::string_view bytes);

// For the programs' start: a write beyond the file-size limit (ulimit -f) then
// fails with "File too large" like any other, rather than killing the program
// with its temporary file left behind.
void IgnoreFileSizeSignal();

// Reads at most maxSize bytes of a regular file. Anything else (a FIFO, a
// device, a socket, a folder) is refused before it is opened: reading a FIFO
// would wait for a writer that never comes.
[[nodiscard]] FileOutcome ReadRegularFile(const std::string& path, size_t maxSize,
                                          std::vector<uint8_t>& bytes);

// Appends the bytes to an open stream and flushes it.
[[nodiscard]] FileOutcome AppendToStream(std::FILE* stream, std::string_view bytes);

// The name's bytes as text and back, without loss: bytes that are not UTF-8
// stand for themselves as U+DC80..U+DCFF (lone surrogates no valid name can
// give). Other text code goes through these, never through the locale.
QString PathText(std::string_view path);
std::string PathBytes(const QString& text);

// The last component of a path, as bytes.
std::string FileNameOf(const std::string& path);

}  // namespace kora
