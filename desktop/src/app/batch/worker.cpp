#include "app/batch/worker.hpp"

#include <algorithm>
#include <exception>
#include <expected>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/print_tab.hpp"
#include "batch.hpp"
#include "core.hpp"
#include "fault.hpp"
#include "log.hpp"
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

std::expected<std::vector<std::uint8_t>, std::string> zip_bytes(const Job& job) {
  std::vector<ZipEntry> entries;
  entries.reserve(job.rows.size() * 2);
  std::optional<std::span<const std::uint8_t>> logo;
  if (job.logo) logo = std::span<const std::uint8_t>(*job.logo);
  for (std::size_t i = 0; i < job.rows.size(); ++i) {
    const RowJob& row = job.rows[i];
    std::expected<Generated, RenderError> generated =
        core::generate(design_of(job, row), ZIP_PICTURE_PX);
    if (!generated) return std::unexpected(row_failure(row, generated.error()));
    if (!generated->check.matched()) {
      log::warn("batch row " + log::mask_secrets(row.name) + " did not pass the scan check");
    }
    entries.push_back(
        {quillfen::batch::file_name(i, row.name, "png"), core::encode_png(generated->image)});
    const std::string svg = render::write_svg(generated->matrix, job.style, logo);
    entries.push_back({quillfen::batch::file_name(i, row.name, "svg"),
                       std::vector<std::uint8_t>(svg.begin(), svg.end())});
    job.progress->store(i + 1);
  }
  return quillfen::batch::write_zip(entries);
}

// One page per run of cells, rendered and compressed before the next run starts, so that at
// most one page's pictures are alive at a time.
std::expected<std::vector<std::uint8_t>, std::string> pdf_bytes(const Job& job,
                                                                const SheetSnapshot& sheet) {
  const PrintOptions& options = sheet.options;
  const std::uint32_t side = sheet_code_side(options.layout, options.paper);
  const std::size_t per_page = print::cells_per_page(options.layout);
  std::vector<PdfPage> pages;
  for (std::size_t start = 0; start < job.rows.size(); start += per_page) {
    const std::size_t end = std::min(start + per_page, job.rows.size());
    std::vector<RgbaBitmap> pictures;
    pictures.reserve(end - start);
    for (std::size_t i = start; i < end; ++i) {
      std::expected<Generated, RenderError> generated =
          core::generate(design_of(job, job.rows[i]), side);
      if (!generated) return std::unexpected(row_failure(job.rows[i], generated.error()));
      pictures.push_back(std::move(generated->image));
    }
    std::vector<PrintItem> items;
    items.reserve(pictures.size());
    for (std::size_t i = start; i < end; ++i) {
      PrintItem item;
      if (sheet.print_names) item.headline = job.rows[i].name;
      item.details = std::vector<std::string>{};  // present and empty: no detail lines
      item.code = &pictures[i - start];
      items.push_back(std::move(item));
    }
    for (const RgbBitmap& page : print::paginate(options, items)) print::add_pdf_page(pages, page);
    job.progress->store(end);
  }
  return print::write_pdf(pages, options.paper, PDF_TITLE);
}


BatchMessage run(const Job& job) {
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
