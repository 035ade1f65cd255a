// The Batch tab's actions: taking a table in (opened or dropped) and starting the worker.
#include <string_view>
#include <system_error>
#include <thread>

#include "app.hpp"
#include "app/batch/worker.hpp"
#include "app/files.hpp"
#include "batch.hpp"
#include "fault.hpp"
#include "log.hpp"

namespace quillfen {

// The text is only stored: reparse_batch_table makes the rows once it sees that batch_text differs
// from the text last parsed.
void App::set_batch_text(std::span<const std::uint8_t> bytes) {
  batch.batch_text = batch::table_text(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  tab = Tab::Batch;
}

// The log gets the path and the reason, the user a short message. FileUnreadable stands unless the
// failure is one of the two tested below.
void App::refuse_file(const std::filesystem::path& path, const ReadError& error, bool table,
                      double now) {
  log::warn("open " + app::path_text(path) + ": " + error.reason);
  TextKey message = TextKey::FileUnreadable;
  if (error.failure == ReadFailure::InUse) message = TextKey::FileInUse;
  // Only a table's limit is worth naming; a picture over its limit is no picture to use.
  if (error.failure == ReadFailure::TooLarge)
    message = table ? TextKey::TableTooLarge : TextKey::CantUseFile;
  set_toast(i18n::text_string(ui_lang, message), false, now);
}

void App::open_csv(double now) {
  const std::optional<std::filesystem::path> path =
      open_dialog(std::string(i18n::text(ui_lang, TextKey::OpenCsv)), {},
                  {FileFilter{"CSV / text", {"csv", "tsv", "txt"}}});
  if (!path) return;
  const FileBytes bytes = platform.read_file(*path, app::MAX_TABLE_BYTES);
  if (!bytes) {
    refuse_file(*path, bytes.error(), true, now);
    return;
  }
  set_batch_text(*bytes);
}

void App::start_batch(bool pdf, double /*now*/) {
  std::vector<app::batch::RowJob> rows;
  // Rows with an error are left out, and the worker numbers what remains: if the second of three
  // rows is faulty, the third becomes index 1, which is the number file_name gets in a ZIP export.
  for (const BatchRow& row : batch.batch_rows) {
    if (row.result) rows.push_back({row.name, *row.result});
  }
  // Tested before the dialog, so nobody picks a path for an export that cannot start.
  if (rows.empty() || batch.batch_job) return;
  const std::optional<std::filesystem::path> path =
      pdf ? ask_save_path("quillfen-batch.pdf", "pdf") : ask_save_path("quillfen-batch.zip", "zip");
  if (!path) return;
  // The batch's own message at its end is the one to show.
  save_library_remembering_folder();

  app::batch::Job job;
  job.path = *path;
  job.style = make.design.style;
  job.logo = make.design.logo_png;
  if (pdf) {
    // The layout is the Batch tab's, the other options are the Print tab's. Setting job.sheet is
    // what makes the worker write a PDF instead of a ZIP.
    app::batch::SheetSnapshot snapshot;
    snapshot.options.layout = batch.batch_template;
    snapshot.options.paper = print.print_options.paper;
    snapshot.options.headline = print.print_options.headline;
    snapshot.options.details = print.print_options.details;
    snapshot.options.footer = print.print_options.footer;
    snapshot.options.accent = print.print_options.accent;
    snapshot.options.guides = print.print_options.guides;
    snapshot.options.fallback_fonts = print.print_options.fallback_fonts;
    snapshot.print_names = batch.batch_print_names;
    job.sheet = std::move(snapshot);
  }
  BatchJob running;
  // Read here because rows is moved into the job below.
  running.total = rows.size();
  // Both objects point to the same counter and channel, which is how the detached thread reports
  // back.
  job.progress = running.progress;
  job.channel = running.channel;
  job.rows = std::move(rows);

  log::info("batch: " + std::to_string(running.total) + " codes -> " + path->string());
  try {
    std::thread(app::batch::run_batch, std::move(job)).detach();
  } catch (const std::system_error& error) {
    fault(std::string("cannot start the batch worker: ") + error.what());
  }
  // While this is set, start_batch returns early and the tab draws the progress bar.
  batch.batch_job = std::move(running);
}

}  // namespace quillfen
