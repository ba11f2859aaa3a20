// A capture file read on a thread of its own and handed over in batches, so
// that reading it and matching its messages run side by side: the UDP
// messages of each batch are matched on a second thread while the first
// reads the next, and the caller sums them up in order on its own.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "workbench/capture_reader.h"
#include "workbench/frame_matcher.h"

namespace kora {

class CapturePipeline {
 public:
  // Matches a UDP message; called on the matching thread.
  using Match = std::function<void(const CapturedMessage&, MatchResult&)>;
  // Starts reading at once.
  CapturePipeline(std::unique_ptr<CaptureReader> reader, Match match);
  ~CapturePipeline();
  CapturePipeline(const CapturePipeline&) = delete;
  CapturePipeline& operator=(const CapturePipeline&) = delete;

  // The next messages, their payloads valid until the next call; none at the
  // end of the file or at an error.
  std::span<const CapturedMessage> Next();
  // The result of each UDP message of the batch Next gave, by its index.
  const MatchResult& result(size_t index) const { return current_->results[index]; }
  // After the end: the reader's error, if any, and the reader for its counts.
  const std::string& error() const { return error_; }
  const CaptureReader& reader() const { return *reader_; }

 private:
  struct Batch {
    std::vector<CapturedMessage> messages;
    std::vector<uint8_t> bytes;                  // reserved once, so that payloads stay put
    std::vector<std::vector<uint8_t>> oversize;  // payloads too large for bytes
    std::vector<MatchResult> results;            // kept from batch to batch
    bool last = false;
  };
  void Read();
  void MatchBatches();

  std::unique_ptr<CaptureReader> reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Batch>> free_;
  std::deque<std::unique_ptr<Batch>> full_;     // read, to be matched
  std::deque<std::unique_ptr<Batch>> matched_;  // for the caller
  std::unique_ptr<Batch> current_;              // the consumer's
  bool stop_ = false;
  bool ended_ = false;
  std::string error_;
  Match match_;
  std::thread thread_;
  std::thread matching_;
};

}  // namespace kora
