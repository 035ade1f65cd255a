// The Print tab's operations: default texts from the payload, the sheet render at the layout's
// code size, and the PDF and PNG exports of the sheet.
#include "app/print/print_tab.hpp"

#include <type_traits>

#include "app.hpp"
#include "payload.hpp"

namespace quillfen {
namespace {

// Headline offered for a payload kind, in PayloadKind order.
constexpr TextKey DEFAULT_HEADLINES[] = {
    TextKey::ScanMe,         TextKey::LeaveUsAReview, TextKey::FreeWifiScanToJoin,
    TextKey::SaveOurContact, TextKey::EmailUs,        TextKey::CallUs,
    TextKey::TextUs,         TextKey::ScanMe,         TextKey::AddToCalendar,
    TextKey::FindUsOnMap,    TextKey::ScanToPay,
};
// Catches a kind added without a headline, for which fill_print_texts would index past the end. It
// checks the count only; the order has to be kept by hand.
static_assert(std::size(DEFAULT_HEADLINES) == PAYLOAD_KIND_COUNT);

// The separator is added only between parts that are kept, so "Ann" with an empty second part
// gives "Ann" without a trailing line break. A part of spaces alone counts as present.
std::string join_present(std::initializer_list<std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '\n';
    joined += part;
  }
  return joined;
}

std::string trimmed(std::string_view text) {
  return std::string(trim(text));
}

std::string default_details(const Payload& payload, Lang lang) {
  if (const auto* wifi = payload.get_if<Payload::Wifi>()) {
    std::string text = i18n::text_string(lang, TextKey::Network) + ": " + wifi->ssid;
    // A password left over from an earlier setting is not printed once the network is open.
    if (wifi->security != WifiSecurity::Open && !wifi->password.empty()) {
      text += "\n" + i18n::text_string(lang, TextKey::Password) + ": " + wifi->password;
    }
    return text;
  }
  if (const auto* contact = payload.get_if<Payload::Contact>()) {
    return join_present({contact->name, contact->org});
  }
  if (payload.get_if<Payload::Text>()) return {};
  if (const auto* event = payload.get_if<Payload::Event>()) {
    // Trimmed again when joined below, since a missing date or time leaves a stray space: "" and
    // "18:00" give " 18:00", then "18:00". With both missing it becomes empty and is dropped.
    const std::string start = trimmed(event->start_date) + " " + trimmed(event->start_time);
    return join_present({trimmed(event->title), trimmed(start), trimmed(event->location)});
  }
  if (const auto* location = payload.get_if<Payload::Location>()) {
    return trimmed(location->address);
  }
  return payload::label(payload);
}

}  // namespace

namespace app {

std::vector<std::string> detail_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Only a CR before an LF goes: "A\r\n\r\nB\r" gives "A" and "B\r", the blank line being
    // dropped.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    // Trimming only decides whether the line is blank; the line itself is stored with its
    // indentation and trailing spaces.
    if (!trim(line).empty()) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace app

// Overwrites the headline and details without looking at print_texts_edited, so the caller decides
// whether the user's wording may be replaced. Footer, colour, layout and paper stay.
void App::fill_print_texts() {
  const auto kind = static_cast<std::size_t>(make.design.payload.kind());
  print.print_options.headline = i18n::text_string(ui_lang, DEFAULT_HEADLINES[kind]);
  print.details_text = default_details(make.design.payload, ui_lang);
  print.print_options.details = app::detail_lines(print.details_text);
}

// The code is rendered for the side this layout and paper call for, so a change of either needs a
// new render. Gives nullopt when the design cannot be rendered.
std::optional<std::vector<RgbBitmap>> App::render_sheet() {
  const std::uint32_t side =
      print::sheet_code_side(print.print_options.layout, print.print_options.paper);
  std::expected<RgbaBitmap, RenderError> code = render_image(side);
  if (!code) return std::nullopt;
  return print::preview_page(print.print_options, *code);
}

void App::export_sheet(bool pdf, double now) {
  // Rendered before the dialog opens, so a design that cannot be drawn never asks for a file name.
  std::optional<std::vector<RgbBitmap>> pages = render_sheet();
  if (!pages || pages->empty()) return;
  const std::string extension = pdf ? "pdf" : "png";
  const std::string name =
      slug() + "-" + std::string(print::layout_slug(print.print_options.layout)) + "." + extension;
  std::optional<std::filesystem::path> path = ask_save_path(name, extension);
  // A dismissed dialog ends the export with nothing written.
  if (!path) return;
  const std::string title = "Quillfen " + payload::label(make.design.payload);
  const std::vector<std::uint8_t> bytes =
      print::sheet_file_bytes(*pages, print.print_options.paper, title, pdf);
  write_file(*path, bytes, now);
}

}  // namespace quillfen
