#pragma once
// The threads that draw codes away from the UI thread: one for the Make tab's preview, a few for
// the My codes thumbnails. Each job owns a copy of its design and gives back a whole result; the
// UI thread takes results when it polls and alone changes App. Each worker's queue and results
// sit behind that worker's one mutex.
//
// In inline mode (tests) a job runs on the caller's thread as it is handed over, so its result
// is ready before the call returns.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "pipeline.hpp"
#include "records.hpp"

namespace quillfen {
class App;
namespace app {

// Renders the newest design handed over; a design handed over while another waits replaces it.
class PreviewWorker {
 public:
  struct Result {
    std::string key;
    PayloadKind kind;
    std::expected<Generated, RenderError> generated;
  };

  PreviewWorker() = default;
  ~PreviewWorker();
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;

  void set_inline(bool run_inline);
  // While held, nothing new is started (tests: a picture still on its way).
  void hold(bool held);
  // Queues the design (a copy) under its key, dropping a design that had not been started.
  void submit(Design design, std::string key);
  // Forgets a design that has not been started (the one shown is wanted again).
  void drop_waiting();
  // The newest finished result, once.
  std::optional<Result> take();
  // A design waits or is being drawn.
  bool busy() const;
  // Blocks until nothing waits or runs (tests).
  void wait_idle() const;

 private:
  struct Job {
    Design design;
    std::string key;
  };
  static Result run(Job job);
  void loop();

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::optional<Job> waiting_;
  std::optional<Result> done_;
  bool running_ = false;
  bool stopping_ = false;
  bool inline_ = false;
  bool held_ = false;
  std::thread thread_;  // started with the first design
};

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
  PreviewWorker preview;
  std::optional<std::string> preview_requested;  // key of the design last handed over
  ThumbnailWorker thumbnails{180};
  // Thumbnails made but not yet uploaded (uploads are spread over frames).
  std::vector<ThumbnailWorker::Result> finished;
  // Keys whose code could not be drawn: drawing is deterministic, so they wait for a new key.
  std::unordered_set<std::string> failed;
  float card_height = 0;  // of a card with its picture, as last drawn; 0 before

  void set_inline(bool run_inline) {
    preview.set_inline(run_inline);
    thumbnails.set_inline(run_inline);
  }
  void hold(bool held) {
    preview.hold(held);
    thumbnails.hold(held);
  }
  bool busy() const { return preview.busy() || thumbnails.busy() || !finished.empty(); }
  void wait_idle() const {
    preview.wait_idle();
    thumbnails.wait_idle();
  }
};

// The App's background work, made on first use.
BackgroundWork& background(App& app);

}  // namespace app
}  // namespace quillfen
