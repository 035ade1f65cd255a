#pragma once
// The link between a running batch export and the UI: a progress counter and a one-message
// channel, shared by the worker thread and the App.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace quillfen {

// What the worker reports once: the written file, or an error text.
using BatchMessage = std::variant<std::filesystem::path, std::string>;

// One message from the worker to the UI; the worker closes it when it ends, whatever happened.
class BatchChannel {
 public:
  struct Empty {};
  struct Closed {};
  using Received = std::variant<Empty, Closed, BatchMessage>;

  void send(BatchMessage message) {
    std::lock_guard lock(mutex_);
    if (!closed_ && !message_) message_ = std::move(message);
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  // Never waits: the message when one is there, else whether the worker is gone.
  Received try_receive() {
    std::lock_guard lock(mutex_);
    if (message_) {
      BatchMessage message = std::move(*message_);
      message_.reset();
      return message;
    }
    if (closed_) return Closed{};
    return Empty{};
  }

 private:
  std::mutex mutex_;
  std::optional<BatchMessage> message_;
  bool closed_ = false;
};

struct BatchJob {
  std::shared_ptr<BatchChannel> channel = std::make_shared<BatchChannel>();
  std::shared_ptr<std::atomic<std::uint64_t>> progress =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  std::size_t total = 0;
};

}  // namespace quillfen
