#include "app/workers.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "app.hpp"
#include "log.hpp"

namespace quillfen::app {
namespace {

// Enough to fill a screen of cards quickly without taking the machine from the user.
unsigned thumbnail_threads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores / 2, 1u, 4u);
}

}  // namespace

// ---- PreviewWorker ----

PreviewWorker::~PreviewWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PreviewWorker::set_inline(bool run_inline) {
  std::lock_guard lock(mutex_);
  inline_ = run_inline;
}

void PreviewWorker::hold(bool held) {
  {
    std::lock_guard lock(mutex_);
    held_ = held;
  }
  changed_.notify_all();
}

PreviewWorker::Result PreviewWorker::run(Job job) {
  const PayloadKind kind = job.design.payload.kind();
  return Result{std::move(job.key), kind, core::generate(job.design, 640)};
}

void PreviewWorker::submit(Design design, std::string key) {
  std::unique_lock lock(mutex_);
  if (inline_) {
    lock.unlock();
    Result result = run(Job{std::move(design), std::move(key)});
    lock.lock();
    done_ = std::move(result);
    return;
  }
  waiting_ = Job{std::move(design), std::move(key)};
  if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  lock.unlock();
  changed_.notify_all();
}

void PreviewWorker::drop_waiting() {
  std::lock_guard lock(mutex_);
  waiting_.reset();
  changed_.notify_all();
}

std::optional<PreviewWorker::Result> PreviewWorker::take() {
  std::lock_guard lock(mutex_);
  std::optional<Result> result = std::move(done_);
  done_.reset();
  return result;
}

bool PreviewWorker::busy() const {
  std::lock_guard lock(mutex_);
  return waiting_ || running_ || done_;
}

void PreviewWorker::wait_idle() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !waiting_ && !running_; });
}

void PreviewWorker::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || (waiting_ && !held_); });
    if (stopping_) return;
    Job job = std::move(*waiting_);
    waiting_.reset();
    running_ = true;
    lock.unlock();
    std::optional<Result> result;
    try {
      result = run(std::move(job));
    } catch (const std::exception& error) {
      log::error(std::string("preview worker: ") + error.what());
    } catch (...) {
      log::error("preview worker: unknown failure");
    }
    lock.lock();
    running_ = false;
    // A failed run leaves the older picture; the next change tries again.
    if (result) done_ = std::move(result);
    changed_.notify_all();
  }
}

// ---- ThumbnailWorker ----

ThumbnailWorker::~ThumbnailWorker() {
  {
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
  if (!threads_.empty()) return;
  const unsigned count = thumbnail_threads();
  for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { loop(); });
}

void ThumbnailWorker::want(std::span<const Want> cards) {
  std::unique_lock lock(mutex_);
  if (inline_) {
    lock.unlock();
    std::vector<Result> results;
    for (const Want& card : cards)
      results.push_back(run(Job{card.index, *card.key, card.code->clone()}));
    lock.lock();
    for (Result& result : results) done_.push_back(std::move(result));
    return;
  }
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
  return !queue_.empty() || !running_.empty() || !done_.empty();
}

void ThumbnailWorker::wait_idle() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && running_.empty(); });
}

void ThumbnailWorker::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || (!queue_.empty() && !held_); });
    if (stopping_) return;
    Job job = std::move(queue_.back());
    queue_.pop_back();
    const std::pair<std::size_t, std::string> running(job.index, job.key);
    running_.push_back(running);
    lock.unlock();
    std::optional<Result> result;
    try {
      result = run(std::move(job));
    } catch (const std::exception& error) {
      log::error(std::string("thumbnail worker: ") + error.what());
    } catch (...) {
      log::error("thumbnail worker: unknown failure");
    }
    lock.lock();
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
