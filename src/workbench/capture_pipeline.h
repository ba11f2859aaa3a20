// A capture file read on a thread of its own and handed over in batches, so
// that reading it and matching its messages run side by side.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "workbench/capture_reader.h"

namespace kora {

class CapturePipeline {
 public:
  // Starts reading at once.
  explicit CapturePipeline(std::unique_ptr<CaptureReader> reader);
  ~CapturePipeline();
  CapturePipeline(const CapturePipeline&) = delete;
  CapturePipeline& operator=(const CapturePipeline&) = delete;

  // The next messages, their payloads valid until the next call; none at the
  // end of the file or at an error.
  std::span<const CapturedMessage> Next();
  // After the end: the reader's error, if any, and its counts.
  const std::string& error() const { return error_; }
  uint64_t cutPackets() const { return cut_; }
  uint64_t fragments() const { return fragments_; }

 private:
  struct Batch {
    std::vector<CapturedMessage> messages;
    std::vector<uint8_t> bytes;                  // reserved once, so that payloads stay put
    std::vector<std::vector<uint8_t>> oversize;  // payloads too large for bytes
    bool last = false;
  };
  void Read();

  std::unique_ptr<CaptureReader> reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Batch>> free_;
  std::deque<std::unique_ptr<Batch>> full_;
  std::unique_ptr<Batch> current_;  // the consumer's
  bool stop_ = false;
  bool ended_ = false;
  std::string error_;
  uint64_t cut_ = 0;
  uint64_t fragments_ = 0;
  std::thread thread_;
};

}  // namespace kora
