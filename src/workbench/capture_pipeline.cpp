/*
 * Passes a capture through a fixed set of reusable batches: Read fills one from free_,
 * MatchBatches matches its UDP messages, and Next lends it to the caller until the following call
 * returns it to free_. The queues are first in, first out, so the messages keep their order. The
 * mutex guards the queues and stop_, while a batch taken from a queue belongs to its taker and is
 * used without the lock. An empty free_ makes the reader wait, which limits how far it runs ahead.
 */
#include "workbench/capture_pipeline.h"

#include <algorithm>

namespace kora {

namespace {

constexpr size_t kBatches = 6;
constexpr size_t kBatchMessages = 16384;
constexpr size_t kBatchBytes = 2 << 20;

}  // namespace

CapturePipeline::CapturePipeline(std::unique_ptr<CaptureReader> reader, Match match)
    : reader_(std::move(reader)), match_(std::move(match)) {
  for (size_t i = 0; i < kBatches; ++i) {
    auto batch = std::make_unique<Batch>();
    batch->messages.reserve(kBatchMessages);
    batch->bytes.reserve(kBatchBytes);
    free_.push_back(std::move(batch));
  }
  // Started last, since the threads use the queues and match_ at once.
  thread_ = std::thread([this] { Read(); });
  matching_ = std::thread([this] { MatchBatches(); });
}

CapturePipeline::~CapturePipeline() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that a thread about to wait cannot miss the wake-up. One in the
    // middle of a batch finishes it first.
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  matching_.join();
}

void CapturePipeline::MatchBatches() {
  bool more = true;
  while (more) {
    std::unique_ptr<Batch> batch;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !full_.empty(); });
      if (stop_) return;
      batch = std::move(full_.front());
      full_.pop_front();
    }
    // Grown but not shrunk: entries past the messages are left from earlier batches.
    if (batch->results.size() < batch->messages.size())
      batch->results.resize(batch->messages.size());
    for (size_t i = 0; i < batch->messages.size(); ++i) {
      if (!batch->messages[i].tcp) match_(batch->messages[i], batch->results[i]);
    }
    more = !batch->last;
    {
      std::lock_guard lock(mutex_);
      matched_.push_back(std::move(batch));
    }
    changed_.notify_all();
  }
}

void CapturePipeline::Read() {
  CapturedMessage message;
  bool more = true;
  while (more) {
    std::unique_ptr<Batch> batch;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !free_.empty(); });
      if (stop_) return;
      batch = std::move(free_.front());
      free_.pop_front();
    }
    batch->messages.clear();
    batch->bytes.clear();
    batch->oversize.clear();
    while (batch->messages.size() < kBatchMessages && batch->bytes.size() < kBatchBytes) {
      const CaptureReader::Status status = reader_->Read(message);
      if (status != CaptureReader::Status::Message) {
        if (status == CaptureReader::Status::Error) error_ = reader_->error();
        more = false;
        break;
      }
      const std::span<const uint8_t> payload = message.payload;
      // Must fit the reserved capacity, because a reallocation would leave the spans of earlier
      // messages dangling.
      if (payload.size() <= batch->bytes.capacity() - batch->bytes.size()) {
        const size_t at = batch->bytes.size();
        batch->bytes.insert(batch->bytes.end(), payload.begin(), payload.end());
        message.payload = std::span<const uint8_t>(batch->bytes.data() + at, payload.size());
      } else {
        // Growing oversize moves the inner vectors, but their buffers stay where they are.
        batch->oversize.emplace_back(payload.begin(), payload.end());
        message.payload = batch->oversize.back();
      }
      batch->messages.push_back(message);
    }
    batch->last = !more;
    {
      std::lock_guard lock(mutex_);
      full_.push_back(std::move(batch));
    }
    changed_.notify_all();
  }
}

std::span<const CapturedMessage> CapturePipeline::Next() {
  std::unique_lock lock(mutex_);
  if (current_) {
    free_.push_back(std::move(current_));
    changed_.notify_all();
  }
  // After the last batch nothing more arrives, and waiting would not end.
  if (ended_) return {};
  changed_.wait(lock, [&] { return !matched_.empty(); });
  current_ = std::move(matched_.front());
  matched_.pop_front();
  ended_ = current_->last;
  if (current_->messages.empty()) return {};
  return current_->messages;
}

}  // namespace kora
