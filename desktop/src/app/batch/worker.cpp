#include "app/batch/worker.hpp"

#include <algorithm>
#include <exception>
#include <expected>
#include <mutex>
#include <semaphore>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/print_tab.hpp"
#include "batch.hpp"
#include "fault.hpp"
#include "log.hpp"
#include "pipeline.hpp"
#include "records.hpp"
#include "storage/durable_file.hpp"

namespace quillfen::app::batch {
namespace {

constexpr std::uint32_t ZIP_PICTURE_PX = 1200;
constexpr std::string_view PDF_TITLE = "Quillfen batch";

// The error text of a row that cannot be generated: its name and the error's debug form.
std::string row_failure(const RowJob& row, const RenderError& error) {
  return row.name + ": " + error.debug_text();
}

Design design_of(const Job& job, const RowJob& row) {
  Design design;
  design.payload = row.payload;
  design.style = job.style;
  design.logo_png = job.logo;
  return design;
}

// The pictures alive at once in PDF mode are held to about this many bytes: page pictures
// being drawn or compressed, and the codes made for pages not yet drawn. A sheet page alone is
// some 25 MB, the codes of a sticker page some 16 MB.
constexpr std::size_t PDF_PAGES_IN_FLIGHT_BYTES = 112u << 20;

// One of a limited number of places, taken for as long as it is held and given back on every
// way out.
class Place {
 public:
  explicit Place(std::counting_semaphore<>& places) : places_(&places) { places_->acquire(); }
  ~Place() { give_back(); }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  void give_back() {
    if (places_ != nullptr) places_->release();
    places_ = nullptr;
  }

 private:
  std::counting_semaphore<>* places_;
};

// How large a freed block must be to go straight back to the system. A PDF batch gives its
// page pictures and codes back at once: glibc would otherwise raise the threshold after the
// first page picture is freed, and each batch thread's heap would keep the largest pictures it
// ever held. A ZIP batch keeps the ceiling that glibc's own rising threshold reaches, so that
// its many pictures are reused in place rather than mapped and unmapped by every core, and
// its heap is trimmed only past twice that, as glibc pairs them itself; a PDF batch's heap is
// trimmed at glibc's first setting.
void set_large_block_threshold(bool pdf) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, pdf ? 512 * 1024 : 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, pdf ? 128 * 1024 : 64 * 1024 * 1024);
#else
  (void)pdf;
#endif
}

// The threads a batch runs on: every core, at least one.
std::size_t core_count() {
  return std::max(1u, std::thread::hardware_concurrency());
}

std::expected<std::vector<std::uint8_t>, std::string> zip_bytes(const Job& job) {
  struct Made {
    std::vector<std::uint8_t> png, svg;
    bool matched = true;
    std::optional<RenderError> error;
  };
  std::vector<Made> made(job.rows.size());
  std::optional<std::span<const std::uint8_t>> logo;
  if (job.logo) logo = std::span<const std::uint8_t>(*job.logo);
  const std::size_t failed = for_each_unit(job.rows.size(), core_count(), [&](std::size_t i) {
    std::expected<Generated, RenderError> generated =
        core::generate(design_of(job, job.rows[i]), ZIP_PICTURE_PX);
    if (!generated) {
      made[i].error = generated.error();
      return false;
    }
    made[i].matched = generated->check.matched();
    made[i].png = core::encode_png(generated->image);
    const std::string svg = render::write_svg(generated->matrix, job.style, logo);
    made[i].svg.assign(svg.begin(), svg.end());
    job.progress->fetch_add(1);
    return true;
  });
  // Warnings in table order, for the rows that were made before any failure.
  for (std::size_t i = 0; i < failed; ++i) {
    if (!made[i].matched) {
      log::warn("batch row " + log::mask_secrets(job.rows[i].name) +
                " did not pass the scan check");
    }
  }
  if (failed < job.rows.size()) {
    return std::unexpected(row_failure(job.rows[failed], *made[failed].error));
  }

  std::vector<ZipEntry> entries;
  entries.reserve(job.rows.size() * 2);
  for (std::size_t i = 0; i < job.rows.size(); ++i) {
    const std::string& name = job.rows[i].name;
    entries.push_back({quillfen::batch::file_name(i, name, "png"), std::move(made[i].png)});
    entries.push_back({quillfen::batch::file_name(i, name, "svg"), std::move(made[i].svg)});
  }
  return quillfen::batch::write_zip(entries);
}

// One page per run of cells. A page's codes are made on several threads, then one thread draws
// the page, frees the codes and compresses it while later pages are made. Places bound what is
// alive: the codes of a few pages, a few page pictures, and after that only compressed pages.
std::expected<std::vector<std::uint8_t>, std::string> pdf_bytes(const Job& job,
                                                                const SheetSnapshot& sheet) {
  const PrintOptions& options = sheet.options;
  const std::uint32_t side = sheet_code_side(options.layout, options.paper);
  const std::size_t per_page = print::cells_per_page(options.layout);
  const std::size_t page_count = (job.rows.size() + per_page - 1) / per_page;
  const print::PageSize paper = print::page_size(options.paper);
  const std::size_t picture_bytes =
      static_cast<std::size_t>(paper.width) * static_cast<std::size_t>(paper.height) * 3;
  const std::size_t codes_bytes = per_page * std::size_t{side} * side * 4;
  // Codes for one page ahead when the room is tight, two when two page pictures still fit.
  const std::size_t code_sets =
      PDF_PAGES_IN_FLIGHT_BYTES >= 2 * codes_bytes + 2 * picture_bytes ? 2 : 1;
  const std::size_t pictures = std::clamp<std::size_t>(
      (PDF_PAGES_IN_FLIGHT_BYTES - std::min(PDF_PAGES_IN_FLIGHT_BYTES, code_sets * codes_bytes)) /
          picture_bytes,
      1, core_count());
  // Page threads beyond the pictures wait with their codes made; the codes take the cores the
  // compressing pages leave.
  const std::size_t threads = pictures + code_sets;
  const std::size_t code_threads = core_count() > pictures ? core_count() - pictures : 1;
  std::counting_semaphore<> code_places(static_cast<std::ptrdiff_t>(code_sets));
  std::counting_semaphore<> picture_places(static_cast<std::ptrdiff_t>(pictures));

  struct Failure {
    std::size_t row = 0;
    RenderError error;
  };
  std::vector<std::vector<PdfPage>> pages(page_count);
  std::vector<std::optional<Failure>> failures(page_count);
  const std::size_t failed = for_each_unit(page_count, threads, [&](std::size_t k) {
    const std::size_t start = k * per_page;
    const std::size_t end = std::min(start + per_page, job.rows.size());
    Place codes_place(code_places);
    std::vector<RgbaBitmap> codes(end - start);
    std::vector<std::optional<RenderError>> errors(end - start);
    const std::size_t bad = for_each_unit(end - start, code_threads, [&](std::size_t j) {
      std::expected<Generated, RenderError> generated =
          core::generate(design_of(job, job.rows[start + j]), side);
      if (!generated) {
        errors[j] = generated.error();
        return false;
      }
      codes[j] = std::move(generated->image);
      return true;
    });
    if (bad < end - start) {
      failures[k] = Failure{start + bad, *errors[bad]};
      return false;
    }
    std::vector<PrintItem> items;
    items.reserve(codes.size());
    for (std::size_t i = start; i < end; ++i) {
      PrintItem item;
      if (sheet.print_names) item.headline = job.rows[i].name;
      item.details = std::vector<std::string>{};  // present and empty: no detail lines
      item.code = &codes[i - start];
      items.push_back(std::move(item));
    }
    Place picture_place(picture_places);
    const std::vector<RgbBitmap> drawn = print::paginate(options, items);
    items.clear();
    codes = {};
    codes_place.give_back();
    for (const RgbBitmap& page : drawn) print::add_pdf_page(pages[k], page);
    job.progress->fetch_add(end - start);
    return true;
  });
  if (failed < page_count) {
    const Failure& failure = *failures[failed];
    return std::unexpected(row_failure(job.rows[failure.row], failure.error));
  }

  std::vector<PdfPage> document;
  document.reserve(page_count);
  for (std::vector<PdfPage>& run : pages)
    for (PdfPage& page : run) document.push_back(std::move(page));
  return print::write_pdf(document, options.paper, PDF_TITLE);
}

BatchMessage run(const Job& job) {
  set_large_block_threshold(job.sheet.has_value());
  std::expected<std::vector<std::uint8_t>, std::string> bytes =
      job.sheet ? pdf_bytes(job, *job.sheet) : zip_bytes(job);
  if (!bytes) return std::move(bytes.error());
  // Replaced whole: a failed write never leaves a partial file where the user's older one was.
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (std::expected<void, std::string> written = storage::replace_whole(job.path, text); !written) {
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
