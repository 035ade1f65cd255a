// The Batch tab's actions: taking a table in (opened or dropped) and starting the worker.
#include <cerrno>
#include <fstream>
#include <string_view>
#include <system_error>
#include <thread>

#include "app.hpp"
#include "app/batch/worker.hpp"
#include "app/dropped_files.hpp"
#include "batch.hpp"
#include "fault.hpp"
#include "log.hpp"

namespace quillfen {
namespace {

struct TooLarge {};
using ReadOutcome = std::variant<std::vector<std::uint8_t>, TooLarge, std::string>;

// The whole file, TooLarge past the table limit (also when it grew while being read), or the
// system's error text.
ReadOutcome read_table(const std::filesystem::path& path) {
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (!size_error && size > app::MAX_TABLE_BYTES) return TooLarge{};
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return errno != 0 ? std::generic_category().message(errno) : std::string("cannot open file");
  std::vector<std::uint8_t> bytes;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof(buffer));
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (bytes.size() > app::MAX_TABLE_BYTES) return TooLarge{};
  }
  if (in.bad())
    return errno != 0 ? std::generic_category().message(errno) : std::string("read error");
  return bytes;
}

}  // namespace

void App::set_batch_text(std::span<const std::uint8_t> bytes) {
  batch_text = batch::table_text(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  tab = Tab::Batch;
}

void App::open_csv(double now) {
  const std::optional<std::filesystem::path> path =
      open_dialog(std::string(i18n::text(ui_lang, TextKey::OpenCsv)), {},
                  {FileFilter{"CSV / text", {"csv", "tsv", "txt"}}});
  if (!path) return;
  const std::string cant_use(i18n::text(ui_lang, TextKey::CantUseFile));
  ReadOutcome outcome = read_table(*path);
  if (std::holds_alternative<TooLarge>(outcome)) {
    set_toast(cant_use, false, now);
    return;
  }
  if (const auto* error = std::get_if<std::string>(&outcome)) {
    log::warn("open " + path->string() + ": " + *error);
    set_toast(cant_use, false, now);
    return;
  }
  set_batch_text(std::get<std::vector<std::uint8_t>>(outcome));
}

void App::start_batch(bool pdf, double /*now*/) {
  std::vector<app::batch::RowJob> rows;
  for (const BatchRow& row : batch_rows) {
    if (row.result) rows.push_back({row.name, *row.result});
  }
  if (rows.empty() || batch_job) return;
  const std::optional<std::filesystem::path> path =
      pdf ? ask_save_path("quillfen-batch.pdf", "pdf") : ask_save_path("quillfen-batch.zip", "zip");
  if (!path) return;
  save_library();

  app::batch::Job job;
  job.path = *path;
  job.style = design.style;
  job.logo = design.logo_png;
  if (pdf) {
    app::batch::SheetSnapshot snapshot;
    snapshot.options.layout = batch_template;
    snapshot.options.paper = print_options.paper;
    snapshot.options.headline = print_options.headline;
    snapshot.options.details = print_options.details;
    snapshot.options.footer = print_options.footer;
    snapshot.options.accent = print_options.accent;
    snapshot.options.guides = print_options.guides;
    snapshot.options.fallback_fonts = print_options.fallback_fonts;
    snapshot.print_names = batch_print_names;
    job.sheet = std::move(snapshot);
  }
  BatchJob running;
  running.total = rows.size();
  job.progress = running.progress;
  job.channel = running.channel;
  job.rows = std::move(rows);

  log::info("batch: " + std::to_string(running.total) + " codes -> " + path->string());
  try {
    std::thread(app::batch::run_batch, std::move(job)).detach();
  } catch (const std::system_error& error) {
    fault(std::string("cannot start the batch worker: ") + error.what());
  }
  batch_job = std::move(running);
}

}  // namespace quillfen
