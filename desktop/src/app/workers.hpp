#pragma once
// The threads that draw pictures away from the UI thread: one for the Make tab's preview, one
// for the print sheet's preview, a few for the My codes thumbnails. Each job owns a copy of its
// design and gives back a whole result; the UI thread takes results when it polls and alone changes
// App. Each worker's queue and results sit behind that worker's one mutex.
//
// In inline mode (tests) a job runs on the caller's thread as it is handed over, so its result
// is ready before the call returns.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <expected>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "pipeline.hpp"
#include "print.hpp"
#include "records.hpp"

namespace quillfen {
class App;
namespace app {

// Runs the newest job handed over on a thread of its own: a job handed over while another
// waits replaces it, and the UI takes the newest result when it polls.
template <class Job, class Result>
class LatestWorker {
 public:
  using Run = Result (*)(Job);
  explicit LatestWorker(Run run) : run_(run) {}
  ~LatestWorker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  LatestWorker(const LatestWorker&) = delete;
  LatestWorker& operator=(const LatestWorker&) = delete;

  void set_inline(bool run_inline) {
    std::lock_guard lock(mutex_);
    inline_ = run_inline;
  }
  // While held, nothing new is started (tests: a picture still on its way).
  void hold(bool held) {
    {
      std::lock_guard lock(mutex_);
      held_ = held;
    }
    changed_.notify_all();
  }
  // Queues the job (it owns copies of what it needs), dropping one that had not been started.
  void submit(Job job) {
    std::unique_lock lock(mutex_);
    if (inline_) {
      lock.unlock();
      Result result = run_(std::move(job));
      lock.lock();
      done_ = std::move(result);
      return;
    }
    waiting_ = std::move(job);
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    lock.unlock();
    changed_.notify_all();
  }
  // Forgets a job that has not been started (what is shown is wanted again).
  void drop_waiting() {
    std::lock_guard lock(mutex_);
    waiting_.reset();
  }
  // The newest finished result, once.
  std::optional<Result> take() {
    std::lock_guard lock(mutex_);
    std::optional<Result> result = std::move(done_);
    done_.reset();
    return result;
  }
  // A job waits or runs, or its result has not been taken.
  bool busy() const {
    std::lock_guard lock(mutex_);
    return waiting_ || running_ || done_;
  }
  // Blocks until nothing waits or runs (tests; never while held).
  void wait_idle() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !running_; });
  }

 private:
  void loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || (waiting_ && !held_); });
      if (stopping_) return;
      Job job = std::move(*waiting_);
      waiting_.reset();
      running_ = true;
      lock.unlock();
      std::optional<Result> result = guarded(std::move(job));
      lock.lock();
      running_ = false;
      // A run that failed outright leaves what is shown; the next change tries again.
      if (result) done_ = std::move(result);
      changed_.notify_all();
    }
  }
  // The result, or none (logged) when the run threw.
  std::optional<Result> guarded(Job job) const;

  const Run run_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::optional<Job> waiting_;
  std::optional<Result> done_;
  bool running_ = false;
  bool stopping_ = false;
  bool inline_ = false;
  bool held_ = false;
  std::thread thread_;  // started with the first job
};

// Logs what escaped a worker's job (null: not an exception); the job is then dropped.
void log_worker_failure(const std::exception* error);

template <class Job, class Result>
std::optional<Result> LatestWorker<Job, Result>::guarded(Job job) const {
  try {
    return run_(std::move(job));
  } catch (const std::exception& error) {
    log_worker_failure(&error);
  } catch (...) {
    log_worker_failure(nullptr);
  }
  return std::nullopt;
}

// The Make tab's preview: the design at 640 px with its check.
struct PreviewJob {
  Design design;
  std::string key;  // Design::to_json
};
struct PreviewResult {
  std::string key;
  PayloadKind kind;
  std::expected<Generated, RenderError> generated;
};
PreviewResult draw_preview(PreviewJob job);
using PreviewWorker = LatestWorker<PreviewJob, PreviewResult>;

// The Print tab's sheet preview: the page for the design and the print settings, at a third of
// its size, as RGBA.
struct SheetJob {
  Design design;
  PrintOptions options;
  std::string key;  // app::sheet_key
};
struct SheetResult {
  std::string key;
  std::optional<RgbaBitmap> picture;  // none when the design gives no page
};
SheetResult draw_sheet(SheetJob job);
using SheetWorker = LatestWorker<SheetJob, SheetResult>;

// Renders My codes thumbnails on a few threads, in the order the UI last asked for them.
class ThumbnailWorker {
 public:
  // One card that needs a picture: its index, its key (Design::to_json) and the code itself,
  // copied only when it is not already queued.
  struct Want {
    std::size_t index;
    const std::string* key;
    const Design* code;
  };
  struct Result {
    std::size_t index;
    std::string key;
    std::optional<RgbaBitmap> picture;  // none when the code cannot be drawn
  };

  explicit ThumbnailWorker(std::uint32_t px) : px_(px) {}
  ~ThumbnailWorker();
  ThumbnailWorker(const ThumbnailWorker&) = delete;
  ThumbnailWorker& operator=(const ThumbnailWorker&) = delete;

  void set_inline(bool run_inline);
  void hold(bool held);
  // Replaces the queue by these cards, first first; a card already queued or being drawn with
  // the same key is not copied again, and queued cards not listed are dropped.
  void want(std::span<const Want> cards);
  // The results finished since the last call, in the order they finished.
  std::vector<Result> take();
  bool busy() const;
  void wait_idle() const;

 private:
  struct Job {
    std::size_t index;
    std::string key;
    Design code;
  };
  Result run(Job job) const;
  void loop();
  void start_threads();

  const std::uint32_t px_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Job> queue_;  // next job at the back
  std::vector<std::pair<std::size_t, std::string>> running_;
  std::vector<Result> done_;
  bool stopping_ = false;
  bool inline_ = false;
  bool held_ = false;
  std::vector<std::thread> threads_;
};

// The App's background work and what the My codes grid remembers between frames; UI thread
// only (the workers lock their own state).
struct BackgroundWork {
  PreviewWorker preview{draw_preview};
  std::optional<std::string> preview_requested;  // key of the design last handed over
  SheetWorker sheet{draw_sheet};
  std::optional<std::string> sheet_requested;  // key of the sheet last handed over
  ThumbnailWorker thumbnails{180};
  // Thumbnails made but not yet uploaded (uploads are spread over frames).
  std::vector<ThumbnailWorker::Result> finished;
  // Keys whose code could not be drawn: drawing is deterministic, so they wait for a new key.
  std::unordered_set<std::string> failed;
  float card_height = 0;  // of a card with its picture, as last drawn; 0 before

  void set_inline(bool run_inline) {
    preview.set_inline(run_inline);
    sheet.set_inline(run_inline);
    thumbnails.set_inline(run_inline);
  }
  void hold(bool held) {
    preview.hold(held);
    sheet.hold(held);
    thumbnails.hold(held);
  }
  bool busy() const {
    return preview.busy() || sheet.busy() || thumbnails.busy() || !finished.empty();
  }
  void wait_idle() const {
    preview.wait_idle();
    sheet.wait_idle();
    thumbnails.wait_idle();
  }
};

// The App's background work, made on first use.
BackgroundWork& background(App& app);

}  // namespace app
}  // namespace quillfen
