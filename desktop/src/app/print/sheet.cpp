// The sheet preview: the key it is drawn for, its debounced redrawing on its own thread, and
// the one way other tabs mark it changed.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app.hpp"
#include "app/make/make_tab.hpp"
#include "app/print/print_tab.hpp"
#include "app/workers.hpp"
#include "records/json_writer.hpp"

namespace quillfen::app {
namespace {

constexpr double SHEET_DEBOUNCE_SECONDS = 0.25;
// How often a frame looks for a finished sheet while one is being drawn.
constexpr double WORK_POLL_SECONDS = 1.0 / 60;

std::string print_key_text(const PrintOptions& options) {
  static const char* const TEMPLATES[] = {"Sign",     "TableTent", "Flyer",
                                          "MiniSign", "Cards",     "Stickers"};
  using records::JsonWriter;
  // Texts go in as typed, invalid UTF-8 too, so that different settings never share a key.
  JsonWriter key(JsonWriter::Layout::Compact, JsonWriter::InvalidUtf8::Keep, 256);
  key.begin_object();
  key.key("template");
  key.string(TEMPLATES[std::min<std::size_t>(static_cast<std::size_t>(options.layout), 5)]);
  key.key("paper");
  key.string(options.paper == Paper::Letter ? "Letter" : "A4");
  key.key("headline");
  key.string(options.headline);
  key.key("details");
  key.begin_array();
  for (const std::string& detail : options.details) key.string(detail);
  key.end_array();
  key.key("footer");
  key.string(options.footer);
  key.key("accent");
  key.begin_array();
  for (const std::uint8_t channel : {options.accent.r, options.accent.g, options.accent.b})
    key.number(channel);
  key.end_array();
  key.key("guides");
  key.boolean(options.guides);
  key.end_object();
  return key.take();
}

}  // namespace

// The sheet key: compact JSON of the print settings followed by the preview's key.
std::string sheet_key(const PrintOptions& options, const std::optional<Preview>& preview) {
  return print_key_text(options) + (preview ? preview->key : std::string());
}

bool is_sheet_key(std::string_view key, const PrintOptions& options,
                  const std::optional<Preview>& preview) {
  const std::string settings = print_key_text(options);
  const std::string_view design = preview ? std::string_view(preview->key) : std::string_view();
  return key.size() == settings.size() + design.size() && key.starts_with(settings) &&
         key.substr(settings.size()) == design;
}

void mark_sheet_changed(PrintState& print, double now) {
  print.sheet_changed_at = now;
}

void set_sheet_paper(PrintState& print, Paper paper, double now) {
  if (print.print_options.paper == paper) return;
  print.print_options.paper = paper;
  mark_sheet_changed(print, now);
}

}  // namespace quillfen::app

namespace quillfen {

void App::refresh_sheet(double now) {
  // The page is drawn on its own thread; until it is ready the older sheet stays.
  app::BackgroundWork& work = app::background(*this);
  if (print.sheet_changed_at) {
    if (now - *print.sheet_changed_at < app::SHEET_DEBOUNCE_SECONDS) {
      request_repaint(app::SHEET_REPAINT_SECONDS);
    } else {
      print.sheet_changed_at.reset();
      std::string key = app::sheet_key(print.print_options, make.preview);
      if (print.sheet && print.sheet->key == key) {
        work.sheet.drop_waiting();
        work.sheet_requested = std::move(key);
      } else if (work.sheet_requested != key) {
        work.sheet_requested = key;
        work.sheet.submit(app::SheetJob{make.design.clone(), print.print_options, std::move(key)});
      }
    }
  }
  if (std::optional<app::SheetResult> result = work.sheet.take()) {
    // A sheet of settings since changed again is not shown: its successor is on its way.
    if (result->key == work.sheet_requested && !(print.sheet && print.sheet->key == result->key)) {
      print.sheet.reset();  // the old texture goes before the new one is made; no page leaves none
      if (result->picture) {
        print.sheet =
            CachedTexture{Texture(textures, "sheet", *result->picture), std::move(result->key)};
      }
    }
  }
  if (work.sheet.busy()) request_repaint(app::WORK_POLL_SECONDS);
}

}  // namespace quillfen
