#include "app/batch/worker.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/print/print_tab.hpp"
#include "batch.hpp"
#include "fault.hpp"
#include "log.hpp"
#include "pipeline.hpp"
#include "records.hpp"
#include "storage/streaming_file.hpp"

namespace quillfen::app::batch {

Design design_of(const Job& job, const RowJob& row) {
  Design design;
  design.payload = row.payload;
  design.style = job.style;
  design.logo_png = job.logo;
  return design;
}

namespace {

constexpr std::uint32_t ZIP_PICTURE_PX = 1200;
constexpr std::string_view PDF_TITLE = "Quillfen batch";

// The error text of a row that cannot be generated: its name and the error's debug form.
std::string row_failure(const RowJob& row, const RenderError& error) {
  return row.name + ": " + error.debug_text();
}

// The pictures alive at once in PDF mode are held to about this many bytes: for each page in
// hand, the band of its picture being drawn and a code with its scaled copy; for each code
// being made, the code and the pictures its check makes, some five codes' worth.
constexpr std::size_t PDF_PAGES_IN_FLIGHT_BYTES = 112u << 20;
constexpr std::size_t CODES_PER_MAKING = 5;

// One of a limited number of places, taken for as long as it is held and given back on every
// way out.
class Place {
 public:
  explicit Place(std::counting_semaphore<>& places) : places_(&places) { places_->acquire(); }
  ~Place() { places_->release(); }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

 private:
  std::counting_semaphore<>* places_;
};

// How large a freed block must be to go straight back to the system. A batch gives its pictures
// back at once: glibc would otherwise raise the threshold after the first large picture is
// freed, and each batch thread's heap would keep the largest pictures it ever held, which on
// many cores is most of a batch's memory. A ZIP batch's codes (5.8 MB each, and the PNG
// writer's buffer of the same size) are mapped and given back per row, which costs a few per
// cent more system time than reusing them in place; its heap is trimmed past twice the
// threshold, as glibc pairs them itself. A PDF batch keeps glibc's first settings.
void set_large_block_threshold(bool pdf) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, pdf ? 512 * 1024 : 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, pdf ? 128 * 1024 : 2 * 1024 * 1024);
#else
  (void)pdf;
#endif
}

// The threads a batch runs on: every core, at least one.
std::size_t core_count() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// Hands finished units to take in order 0, 1, 2, ... whichever thread finished them; a unit that
// finishes before those ahead of it waits here. take runs under the lock, so the output has one
// writer at a time. A unit is started only within `ahead` units of the next one to be taken, so
// a slow unit (or a thread the system leaves waiting) cannot make the finished ones pile up.
template <typename Unit>
class InOrder {
 public:
  InOrder(std::size_t ahead, std::function<void(std::size_t, Unit&)> take)
      : ahead_(std::max<std::size_t>(ahead, 1)), take_(std::move(take)) {}

  // Waits until unit k may be started. The unit being waited for was started earlier and never
  // waits itself, so this always ends, unless that unit fails: then stop() lets everyone go.
  void wait_to_start(std::size_t k) {
    std::unique_lock<std::mutex> hold(lock_);
    room_.wait(hold, [&] { return stopped_ || k < next_ + ahead_; });
  }
  void done(std::size_t k, Unit unit) {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      waiting_.emplace(k, std::move(unit));
      while (!waiting_.empty() && waiting_.begin()->first == next_) {
        take_(next_, waiting_.begin()->second);
        waiting_.erase(waiting_.begin());
        ++next_;
      }
    }
    room_.notify_all();
  }
  // A unit failed: nothing after it is taken, and no one waits any more.
  void stop() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      stopped_ = true;
    }
    room_.notify_all();
  }

 private:
  const std::size_t ahead_;
  std::function<void(std::size_t, Unit&)> take_;
  std::mutex lock_;
  std::condition_variable room_;
  std::map<std::size_t, Unit> waiting_;
  std::size_t next_ = 0;
  bool stopped_ = false;
};

// Runs make(k) for one unit of an ordered output: waits for room first, and stops the output when
// the unit fails or throws.
template <typename Unit>
bool ordered_unit(InOrder<Unit>& in_order, std::size_t k, const std::function<bool()>& make) {
  in_order.wait_to_start(k);
  try {
    if (make()) return true;
  } catch (...) {
    in_order.stop();
    throw;
  }
  in_order.stop();
  return false;
}

// Rows are made on every core and written to the archive in table order as they finish, so only
// the rows made ahead of the one being waited for are held.
std::optional<std::string> write_zip_rows(const Job& job, const ByteSink& sink) {
  struct Made {
    std::vector<std::uint8_t> png, svg;
    bool matched = true;
  };
  std::vector<std::optional<RenderError>> errors(job.rows.size());
  std::optional<std::span<const std::uint8_t>> logo;
  if (job.logo) logo = std::span<const std::uint8_t>(*job.logo);
  quillfen::batch::ZipWriter zip(sink);
  // A row's files are small beside its picture, so rows may run well ahead of a slow one (as on
  // a loaded machine, where the system leaves a thread waiting) before anyone waits.
  const std::size_t threads = core_count();
  InOrder<Made> in_order(8 * threads, [&](std::size_t i, Made& made) {
    // Warnings in table order, for the rows that were made before any failure.
    if (!made.matched) {
      log::warn("batch row " + log::mask_secrets(job.rows[i].name) +
                " did not pass the scan check");
    }
    const std::string& name = job.rows[i].name;
    zip.add(quillfen::batch::file_name(i, name, "png"), made.png);
    zip.add(quillfen::batch::file_name(i, name, "svg"), made.svg);
  });
  const std::size_t failed = for_each_unit(job.rows.size(), threads, [&](std::size_t i) {
    return ordered_unit<Made>(in_order, i, [&] {
      std::expected<Generated, RenderError> generated =
          core::generate(design_of(job, job.rows[i]), ZIP_PICTURE_PX);
      if (!generated) {
        errors[i] = generated.error();
        return false;
      }
      Made made;
      made.matched = generated->check.matched();
      made.png = core::encode_png(generated->image);
      generated->image = RgbaBitmap{};
      const std::string svg = render::write_svg(generated->matrix, job.style, logo);
      made.svg.assign(svg.begin(), svg.end());
      in_order.done(i, std::move(made));
      job.progress->fetch_add(1);
      return true;
    });
  });
  if (failed < job.rows.size()) return row_failure(job.rows[failed], *errors[failed]);
  zip.finish();
  return std::nullopt;
}

struct RowFailure {
  std::size_t row = 0;
  RenderError error;
};

// The codes of one page's rows, made when the page's drawing first needs them and freed as soon
// as it is done with them. Once a row fails no later row of the page is made.
class PageCodes final : public print::CodeSource {
 public:
  PageCodes(const Job& job, std::size_t first_row, std::size_t rows, std::uint32_t side,
            std::counting_semaphore<>& makers)
      : job_(job),
        first_row_(first_row),
        side_(side),
        makers_(makers),
        codes_(rows),
        made_(rows, false) {}

  const RgbaBitmap* code(std::size_t cell) override {
    if (failure_ || cell >= codes_.size()) return nullptr;
    std::optional<RgbaBitmap> image = make(cell);
    if (!image) return nullptr;
    codes_[cell] = std::move(*image);
    return &codes_[cell];
  }
  void release(std::size_t cell) override {
    if (cell < codes_.size()) codes_[cell] = RgbaBitmap{};
  }

  // Makes the rows the drawing did not ask for, before the first failure: a row that cannot
  // be made stops the batch wherever its code would have landed, and the first such row in
  // table order is the one reported.
  void make_the_rest() {
    for (std::size_t cell = 0; cell < made_.size(); ++cell) {
      if (failure_ && first_row_ + cell >= failure_->row) return;
      if (!made_[cell]) make(cell);
    }
  }
  bool failed() const { return failure_.has_value(); }
  const std::optional<RowFailure>& failure() const { return failure_; }

 private:
  std::optional<RgbaBitmap> make(std::size_t cell) {
    made_[cell] = true;
    const std::size_t row = first_row_ + cell;
    std::expected<Generated, RenderError> generated = [&] {
      const Place making(makers_);
      return core::generate(design_of(job_, job_.rows[row]), side_);
    }();
    if (!generated) {
      if (!failure_ || row < failure_->row) failure_ = RowFailure{row, generated.error()};
      return std::nullopt;
    }
    return std::move(generated->image);
  }

  const Job& job_;
  std::size_t first_row_;
  std::uint32_t side_;
  std::counting_semaphore<>& makers_;
  std::vector<RgbaBitmap> codes_;
  std::vector<bool> made_;
  std::optional<RowFailure> failure_;
};

// One page per run of cells, each drawn and compressed a band of rows at a time on a thread of
// its own, so that a page in hand keeps one band of its picture and the code being pasted; as
// many pages are in hand as the room allows, and only compressed pages stay after that.
// Finished pages are written to the document in order as they come.
std::optional<std::string> write_pdf_pages(const Job& job, const SheetSnapshot& sheet,
                                           const ByteSink& sink) {
  const PrintOptions& options = sheet.options;
  const std::uint32_t side = sheet_code_side(options.layout, options.paper);
  const std::size_t per_page = print::cells_per_page(options.layout);
  const std::size_t page_count = (job.rows.size() + per_page - 1) / per_page;
  const print::PageSize paper = print::page_size(options.paper);
  const std::vector<print::Band> bands = print::bands(options.layout, options.paper);
  std::size_t widest_band = 0;
  for (const print::Band& band : bands) {
    widest_band =
        std::max<std::size_t>(widest_band, static_cast<std::size_t>(band.bottom - band.top));
  }
  const std::size_t code_bytes = std::size_t{side} * side * 4;
  const std::size_t page_bytes =
      widest_band * static_cast<std::size_t>(paper.width) * 3 + 2 * code_bytes;
  // Codes are made in half the room, and at least two at once even for the largest codes,
  // which take longer to make than their pages take to draw. Pages are in hand as the room
  // holds, and at least three more than the codes being made, so that pages are drawn and
  // compressed while codes are made.
  const std::size_t making = std::clamp<std::size_t>(
      PDF_PAGES_IN_FLIGHT_BYTES / 2 / (CODES_PER_MAKING * code_bytes), 2, core_count());
  const std::size_t threads = std::clamp<std::size_t>(
      std::max(PDF_PAGES_IN_FLIGHT_BYTES / page_bytes, making + 3), 1, core_count());
  std::counting_semaphore<> makers(static_cast<std::ptrdiff_t>(making));

  print::PdfWriter pdf(page_count, options.paper, PDF_TITLE, sink);
  InOrder<PdfPage> in_order(2 * threads, [&](std::size_t, PdfPage& page) { pdf.add(page); });
  std::vector<std::optional<RowFailure>> failures(page_count);
  const std::size_t failed = for_each_unit(page_count, threads, [&](std::size_t k) {
    return ordered_unit<PdfPage>(in_order, k, [&] {
      const std::size_t start = k * per_page;
      const std::size_t end = std::min(start + per_page, job.rows.size());
      std::vector<PrintItem> items(end - start);
      std::vector<const PrintItem*> cells;
      for (std::size_t i = start; i < end; ++i) {
        PrintItem& item = items[i - start];
        if (sheet.print_names) item.headline = job.rows[i].name;
        item.details = std::vector<std::string>{};  // present and empty: no detail lines
        cells.push_back(&item);
      }
      PageCodes codes(job, start, end - start, side, makers);
      print::PageCompressor compressor(static_cast<std::uint32_t>(paper.width),
                                       static_cast<std::uint32_t>(paper.height));
      print::draw_page_bands(options, cells, cells.size(), bands, codes,
                             [&](const RgbBitmap& rows) {
                               if (!codes.failed()) compressor.add(rows.pixels);
                             });
      codes.make_the_rest();
      if (codes.failed()) {
        failures[k] = codes.failure();
        return false;
      }
      in_order.done(k, compressor.finish());
      job.progress->fetch_add(end - start);
      return true;
    });
  });
  if (failed < page_count) {
    const RowFailure& failure = *failures[failed];
    return row_failure(job.rows[failure.row], failure.error);
  }
  pdf.finish();
  return std::nullopt;
}

BatchMessage run(const Job& job) {
  set_large_block_threshold(job.sheet.has_value());
  // Written beside the target as rows finish and renamed over it at the end: a failed batch or
  // write never leaves a partial file where the user's older one was. A file that cannot be
  // written does not stop the rows, so a row that cannot be made is still the one reported.
  storage::StreamingFile file(job.path);
  const ByteSink sink = [&](std::span<const std::uint8_t> bytes) { file.write(bytes); };
  if (std::optional<std::string> failure =
          job.sheet ? write_pdf_pages(job, *job.sheet, sink) : write_zip_rows(job, sink)) {
    file.discard();
    return std::move(*failure);
  }
  if (std::expected<void, std::string> written = file.commit(); !written) {
    return std::move(written.error());
  }
  return job.path;
}

// The process panic hook logs the place and shows the fatal-error dialog (on the UI's own
// thread); the batch then ends with its one fixed message.
void log_panic(std::string_view file, unsigned line, std::string_view message) {
  log::panic(file, line, log::mask_secrets(message));
  log::flush();
}

}  // namespace

std::size_t for_each_unit(std::size_t count, std::size_t threads,
                          const std::function<bool(std::size_t)>& make) {
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> first_failure{count};
  std::mutex fault_lock;
  std::size_t fault_unit = count;
  std::exception_ptr fault;
  auto fail = [&](std::size_t k) {
    std::size_t seen = first_failure.load();
    while (k < seen && !first_failure.compare_exchange_weak(seen, k)) {
    }
  };
  auto work = [&] {
    for (;;) {
      const std::size_t k = next.fetch_add(1);
      if (k >= count || k > first_failure.load()) return;
      try {
        if (!make(k)) fail(k);
      } catch (...) {
        {
          const std::lock_guard<std::mutex> hold(fault_lock);
          if (k < fault_unit) {
            fault_unit = k;
            fault = std::current_exception();
          }
        }
        fail(k);
      }
    }
  };
  const std::size_t wanted = std::min(threads, count);
  std::vector<std::thread> helpers;
  helpers.reserve(wanted);  // no allocation while threads run unjoined
  for (std::size_t t = 1; t < wanted; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads; this one still does its share
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  const std::size_t failed = first_failure.load();
  if (fault && fault_unit == failed) std::rethrow_exception(fault);
  return failed;
}

BatchMessage guarded(const std::function<BatchMessage()>& body) {
  try {
    return body();
  } catch (const Fault& fault) {
    log_panic(fault.file, fault.line, fault.message);
  } catch (const std::exception& error) {
    log_panic("unknown", 0, error.what());
  } catch (...) {
    log_panic("unknown", 0, "");
  }
  return std::string("worker stopped unexpectedly");
}

void run_batch(Job job) {
  job.channel->send(guarded([&] { return run(job); }));
  job.channel->close();
}

}  // namespace quillfen::app::batch
