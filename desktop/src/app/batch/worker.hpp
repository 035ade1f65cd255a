#pragma once
// The batch worker: the body of the one thread a batch export starts. It owns copies of its
// inputs, renders one code per row, writes a ZIP of PNG and SVG files or a PDF of print sheets,
// and talks to the UI only through its progress counter and one message on its channel.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/batch/batch_job.hpp"
#include "payload.hpp"
#include "print.hpp"
#include "records.hpp"
#include "render.hpp"

namespace quillfen::app::batch {

// One valid row of the table.
struct RowJob {
  std::string name;
  Payload payload;
};

// PDF mode: the sheet settings (texts, paper, accent and guides from the Print tab, layout from
// the Batch tab) and whether each cell shows its row's name as the headline.
struct SheetSnapshot {
  PrintOptions options;
  bool print_names = true;
};

struct Job {
  std::vector<RowJob> rows;
  std::filesystem::path path;
  std::optional<std::vector<std::uint8_t>> logo;  // PNG bytes
  Style style;
  std::optional<SheetSnapshot> sheet;  // absent: ZIP mode
  std::shared_ptr<std::atomic<std::uint64_t>> progress;
  std::shared_ptr<BatchChannel> channel;
};

// The design a row's code is made from: its payload with the job's style and logo.
Design design_of(const Job& job, const RowJob& row);

// Runs the whole batch and sends exactly one message, the written path or an error text, then
// closes the channel. Never throws: a fault inside is logged and reported as
// "worker stopped unexpectedly".
void run_batch(Job job);

// Runs make(k) for units 0..count-1 on up to `threads` threads (this one among them); units are
// taken in order. make(k) returns false when unit k failed; units after the first failure are not
// started, so every unit before it has been made. Gives the first failed unit, or count. A fault
// or exception in a unit counts as its failure and is thrown again on the calling thread when it
// is the first failure in order, so that it is reported once, as with one thread.
std::size_t for_each_unit(std::size_t count, std::size_t threads,
                          const std::function<bool(std::size_t)>& make);

// The body's message; a fault or any other exception thrown inside is logged at Error as a
// panic and becomes "worker stopped unexpectedly".
BatchMessage guarded(const std::function<BatchMessage()>& body);

}  // namespace quillfen::app::batch
