/*
 * Turns jobs into pictures: a code's preview, a print sheet in small, and the thumbnails of cards.
 * ThumbnailWorker keeps its queued, running and finished work under one mutex: want() replaces the
 * queue, the threads in loop() draw from it, and take() hands over what is finished. Drawing
 * itself runs with the mutex released. changed_ tells the threads of new work and wait_idle() of
 * finished work.
 */
#include "app/workers.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "app.hpp"
#include "app/print/print_tab.hpp"
#include "log.hpp"
#include "resample.hpp"

namespace quillfen::app {
namespace {

// Enough to fill a screen of cards quickly without taking the machine from the user.
unsigned thumbnail_threads() {
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may answer 0 when the count is unknown; the clamp still gives one thread.
  // 6 cores give 3 threads, 16 give 4.
  return std::clamp(cores / 2, 1u, 4u);
}

}  // namespace

void log_worker_failure(const std::exception* error) {
  log::error(std::string("worker: ") + (error != nullptr ? error->what() : "unknown failure"));
}

PreviewResult draw_preview(PreviewJob job) {
  const PayloadKind kind = job.design.payload.kind();
  return PreviewResult{std::move(job.key), kind, core::generate(job.design, 640)};
}

SheetResult draw_sheet(SheetJob job) {
  // Every early return below hands back the key with an empty picture, so a failure can still be
  // matched to its job.
  SheetResult result{std::move(job.key), std::nullopt};
  const std::uint32_t side = sheet_code_side(job.options.layout, job.options.paper);
  const std::expected<Generated, RenderError> code = core::generate(job.design, side);
  if (!code) return result;
  const std::vector<RgbBitmap> pages = print::preview_page(job.options, code->image);
  if (pages.empty()) return result;
  // A third of the page each way, as the Print tab shows it.
  const RgbBitmap& page = pages.front();
  // Whole-number division: 1240 by 1754 becomes 413 by 584, and a side under 3 pixels becomes 0,
  // which the next line turns away.
  const std::uint32_t width = page.width / 3, height = page.height / 3;
  if (width == 0 || height == 0) return result;
  const std::vector<std::uint8_t> small = resample::resize_rgb(
      page.pixels, page.width, page.height, width, height, resample::Filter::Triangle);
  RgbaBitmap picture{width, height, {}};
  picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0, j = 0; j < small.size(); i += 4, j += 3) {
    picture.pixels[i] = small[j];
    picture.pixels[i + 1] = small[j + 1];
    picture.pixels[i + 2] = small[j + 2];
    picture.pixels[i + 3] = 255;
  }
  result.picture = std::move(picture);
  return result;
}

// ---- ThumbnailWorker ----

ThumbnailWorker::~ThumbnailWorker() {
  {
    // Set under the mutex, so that a thread between testing its condition and falling asleep
    // cannot miss the change. Jobs being drawn are finished before join returns; queued ones are
    // dropped.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ThumbnailWorker::set_inline(bool run_inline) {
  std::lock_guard lock(mutex_);
  inline_ = run_inline;
}

void ThumbnailWorker::hold(bool held) {
  {
    std::lock_guard lock(mutex_);
    held_ = held;
  }
  changed_.notify_all();
}

ThumbnailWorker::Result ThumbnailWorker::run(Job job) const {
  Result result{job.index, std::move(job.key), std::nullopt};
  std::expected<Generated, RenderError> generated = core::generate(job.code, px_);
  if (generated) result.picture = std::move(generated->image);
  return result;
}

void ThumbnailWorker::start_threads() {
  // The threads start with the first queued work and stay until the destructor. want() calls this
  // with the mutex held.
  if (!threads_.empty()) return;
  const unsigned count = thumbnail_threads();
  for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { loop(); });
}

void ThumbnailWorker::want(std::span<const Want> cards) {
  std::unique_lock lock(mutex_);
  // Inline, the cards are drawn on the calling thread before want() returns, and the results still
  // go through done_ for take().
  if (inline_) {
    lock.unlock();
    std::vector<Result> results;
    for (const Want& card : cards)
      results.push_back(run(Job{card.index, *card.key, card.code->clone()}));
    lock.lock();
    for (Result& result : results) done_.push_back(std::move(result));
    return;
  }
  // Queued jobs that are not wanted again are dropped with this old list; those still wanted move
  // over, which saves cloning their design anew.
  std::vector<Job> old = std::move(queue_);
  queue_.clear();
  queue_.reserve(cards.size());
  for (const Want& card : cards) {
    const auto same = [&](std::size_t index, const std::string& key) {
      return index == card.index && key == *card.key;
    };
    if (std::any_of(running_.begin(), running_.end(),
                    [&](const auto& job) { return same(job.first, job.second); })) {
      continue;
    }
    const auto queued = std::find_if(old.begin(), old.end(),
                                     [&](const Job& job) { return same(job.index, job.key); });
    // The emptied job stays in old, so its index is changed to keep a repeated card from matching
    // it; such a card gets a fresh job.
    if (queued != old.end()) {
      queue_.push_back(std::move(*queued));
      queued->index = static_cast<std::size_t>(-1);  // taken
    } else {
      queue_.push_back(Job{card.index, *card.key, card.code->clone()});
    }
  }
  std::reverse(queue_.begin(), queue_.end());  // the first card is taken first, from the back
  if (!queue_.empty()) start_threads();
  lock.unlock();
  changed_.notify_all();
}

std::vector<ThumbnailWorker::Result> ThumbnailWorker::take() {
  std::lock_guard lock(mutex_);
  std::vector<Result> results = std::move(done_);
  done_.clear();
  return results;
}

bool ThumbnailWorker::busy() const {
  std::lock_guard lock(mutex_);
  // Finished results not yet taken count as busy, so a caller that polls this does not stop before
  // collecting the last one.
  return !queue_.empty() || !running_.empty() || !done_.empty();
}

void ThumbnailWorker::wait_idle() const {
  std::unique_lock lock(mutex_);
  // Results waiting in done_ do not matter here. While the worker is held with jobs queued, this
  // blocks until the hold ends or the queue is replaced by an empty one.
  changed_.wait(lock, [this] { return queue_.empty() && running_.empty(); });
}

void ThumbnailWorker::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || (!queue_.empty() && !held_); });
    if (stopping_) return;
    Job job = std::move(queue_.back());
    queue_.pop_back();
    // The job is moved into run below, so its index and key are copied first: want() needs them to
    // skip a card being drawn, and a failed run needs them for its result.
    const std::pair<std::size_t, std::string> running(job.index, job.key);
    running_.push_back(running);
    lock.unlock();
    std::optional<Result> result;
    try {
      result = run(std::move(job));
    } catch (const std::exception& error) {
      log_worker_failure(&error);
    } catch (...) {
      log_worker_failure(nullptr);
    }
    lock.lock();
    // Leaving running_ and entering done_ happen under one lock, so busy() sees no moment at which
    // the job is in neither.
    running_.erase(std::find(running_.begin(), running_.end(), running));
    // A run that failed outright counts as a code that cannot be drawn.
    done_.push_back(result ? std::move(*result) : Result{running.first, running.second, {}});
    changed_.notify_all();
  }
}

BackgroundWork& background(App& app) {
  if (!app.background_work) app.background_work = std::make_shared<BackgroundWork>();
  return *app.background_work;
}

}  // namespace quillfen::app
