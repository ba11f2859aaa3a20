/*
 * Puts new content in place of a file in one step, reads regular files up to a size cap, and turns
 * the raw bytes of a name into QString text and back. A replacement runs through StagedFile: Write
 * follows links to the real target, fills and syncs a new file beside it, and Commit renames that
 * file over the target, so Write must succeed first. System failures travel as FileOutcome values
 * made from errno. PathText and PathBytes are a pair and share the U+DC80..U+DCFF convention.
 */
#include "image/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace kora {

namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

// Must come right after the failing call: a later close() or unlink() could overwrite errno and
// give the wrong reason.
FileOutcome FromErrno() {
  return FileOutcome::Failed(Reason(errno));
}

// Where the new content goes: a link is replaced by way of its target, as an
// editor saving through it would, and a link whose target does not exist yet
// creates it; the link itself is never replaced. Followed one link at a time,
// since the last one's target need not exist.
FileOutcome ReplacedPath(const std::string& path, std::string& target) {
  constexpr int kMostLinks = 40;  // as the kernel allows in one path
  target = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info {};
    // A name that cannot be examined, such as one that does not exist yet, ends the chain and
    // becomes the target; if it is unusable, creating the file beside it reports why.
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
    char text[PATH_MAX];
    const ssize_t length = ::readlink(target.c_str(), text, sizeof text);
    if (length < 0) return FromErrno();
    // readlink() cuts a long text without an error, so a full buffer may hold only part of the
    // target and is refused.
    if (static_cast<size_t>(length) >= sizeof text)
      return FileOutcome::Failed(Reason(ENAMETOOLONG));
    std::string next(text, static_cast<size_t>(length));
    // A relative target is relative to the folder holding the link.
    if (next.empty()) return FileOutcome::Failed(Reason(ENOENT));
    if (next.front() != '/') {
      const size_t slash = target.find_last_of('/');
      // With target "docs/link" and text "../b.txt" this gives "docs/../b.txt". A link named
      // without a slash lies in the current folder, and its text serves as it is.
      if (slash != std::string::npos) next = target.substr(0, slash + 1) + next;
    }
    target = next;
  }
  return FileOutcome::Failed(Reason(ELOOP));
}

// A new, empty file beside `target`, made with the permissions a new file
// gets; -1 with errno set when none can be made.
int CreateBeside(const std::string& target, std::string& created) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = target + ".kora-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

FileOutcome WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return FromErrno();
    }
    // A write that takes nothing could repeat for ever, so it is reported as a full disk.
    if (written == 0) return FileOutcome::Failed(Reason(ENOSPC));
    data += written;
    size -= static_cast<size_t>(written);
  }
  return {};
}

void AppendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the well-formed UTF-8 sequence at `at`, or 0.
size_t SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // Only the second byte has narrower bounds: after E0 it starts at A0 and after F0 at 90, which
  // shuts out overlong forms, and after F4 it stops at 8F, since Unicode ends at U+10FFFF.
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no encoded surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

StagedFile::~StagedFile() {
  if (!staged_.empty()) ::unlink(staged_.c_str());
}

FileOutcome StagedFile::Write(const std::string& path, std::span<const uint8_t> bytes) {
  if (!staged_.empty()) ::unlink(staged_.c_str());
  staged_.clear();
  if (FileOutcome resolved = ReplacedPath(path, target_); !resolved) return resolved;
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return FileOutcome::Failed("not a regular file");
  std::string created;
  const int fd = CreateBeside(target_, created);
  if (fd < 0) return FromErrno();
  FileOutcome outcome = WriteAll(fd, bytes.data(), bytes.size());
  // The mode goes on after the data, since writing can clear the set-user-ID and set-group-ID
  // bits. The mask drops the file type bits that st_mode also holds.
  if (outcome && exists && ::fchmod(fd, old.st_mode & 07777) != 0) outcome = FromErrno();
  // Some file systems keep the last blocks back until now; an error here is
  // as much a failed write as one from write().
  if (outcome && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) outcome = FromErrno();
  if (::close(fd) != 0 && outcome) outcome = FromErrno();
  if (outcome) {
    staged_ = created;
  } else {
    ::unlink(created.c_str());
  }
  return outcome;
}

FileOutcome StagedFile::Commit() {
  if (staged_.empty()) return FileOutcome::Failed("nothing was written");
  // Both names are in one folder, so the rename swaps the content in a single step. After a
  // failure staged_ stays set, and the destructor still removes the new file.
  if (::rename(staged_.c_str(), target_.c_str()) != 0) return FromErrno();
  staged_.clear();
  return {};
}

FileOutcome ReplaceFile(const std::string& path, std::span<const uint8_t> bytes) {
  StagedFile file;
  if (FileOutcome written = file.Write(path, bytes); !written) return written;
  return file.Commit();
}

FileOutcome ReplaceFile(const std::string& path, std::string_view bytes) {
  return ReplaceFile(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

FileOutcome ReadRegularFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return FromErrno();
  if (!S_ISREG(info.st_mode)) return FileOutcome::Failed("not a regular file");
  // Not blocking, and checked again once open: the name may have been
  // replaced by a FIFO in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return FromErrno();
  FileOutcome outcome;
  if (::fstat(fd, &info) != 0) {
    outcome = FromErrno();
  } else if (!S_ISREG(info.st_mode)) {
    outcome = FileOutcome::Failed("not a regular file");
  }
  std::vector<uint8_t> read;
  // A longer file is no error, it is just cut: with maxSize 70000 a first full chunk of 65536
  // bytes leaves 4464 to ask for, and the rest stays unread.
  while (outcome && read.size() < maxSize) {
    uint8_t chunk[65536];
    const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, maxSize - read.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      outcome = FromErrno();
    } else if (got == 0) {
      break;
    } else {
      read.insert(read.end(), chunk, chunk + got);
    }
  }
  ::close(fd);
  // Handed over only on success, so the caller's vector keeps its old content when reading fails.
  if (outcome) bytes = std::move(read);
  return outcome;
}

FileOutcome AppendToStream(std::FILE* stream, std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) return FromErrno();
  if (std::fflush(stream) != 0) return FromErrno();
  return {};
}

QString PathText(std::string_view path) {
  QString text;
  for (size_t at = 0; at < path.size();) {
    const size_t length = SequenceLength(path, at);
    if (length == 0) {
      // Only bytes from 80 up get here, so FF becomes U+DCFF. One byte is taken at a time, and the
      // scan tries again at the next one.
      text += QChar(static_cast<char16_t>(0xDC00 + static_cast<uint8_t>(path[at])));
      ++at;
      continue;
    }
    text += QString::fromUtf8(path.data() + at, static_cast<qsizetype>(length));
    at += length;
  }
  return text;
}

std::string PathBytes(const QString& text) {
  std::string path;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // Pairs come first, because their low half can fall in the byte range: D83D DC80 is U+1F480
    // and gives F0 9F 92 80, not a raw byte 80.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      AppendCodePoint(path, QChar::surrogateToUcs4(c, text[i + 1].unicode()));
      ++i;
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      path += static_cast<char>(c - 0xDC00);
    } else if (QChar::isSurrogate(c)) {
      AppendCodePoint(path, 0xFFFD);
    } else {
      AppendCodePoint(path, c);
    }
  }
  return path;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // A path ending in a slash gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace kora
