// The Print tab's two panels: the sheet settings form and the sheet preview with its save
// buttons. What the buttons do lives in print_tab.cpp.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "app.hpp"
#include "app/print/print_tab.hpp"
#include "app/widgets/layout.hpp"
#include "app/widgets/widgets.hpp"
#include "theme.hpp"

namespace quillfen::app {
namespace {

constexpr std::uint32_t SHEET_BORDER = 0xBEBEBE;

// Also the order of the radio buttons in print_tab_form. A template left out here cannot be picked
// there, even if layout_name_key has a name for it.
constexpr PrintTemplate LAYOUTS[] = {PrintTemplate::Sign,  PrintTemplate::TableTent,
                                     PrintTemplate::Flyer, PrintTemplate::MiniSign,
                                     PrintTemplate::Cards, PrintTemplate::Stickers};

// Chip label and the headline the chip sets.
struct Chip {
  TextKey label;
  TextKey headline;
};
// Both halves are text keys rather than strings, so they are looked up in the interface language
// when a chip is drawn or clicked.
constexpr Chip CHIPS[] = {
    {TextKey::Menu, TextKey::ScanForMenu},       {TextKey::WiFi, TextKey::FreeWifiScanToJoin},
    {TextKey::Review, TextKey::LeaveUsAReview},  {TextKey::PaymentLink, TextKey::ScanToPay},
    {TextKey::FollowUsChip, TextKey::FollowUs},  {TextKey::Event, TextKey::AddToCalendar},
    {TextKey::Contact, TextKey::SaveOurContact}, {TextKey::Link, TextKey::ScanMe},
};

// The height is in unscaled units. ImGui adds its usual item spacing around the empty item, so the
// visible gap is larger than the height given.
void space(float height) {
  ImGui::Dummy(ImVec2(0, scaled(height)));
}

void label(Lang lang, TextKey key) {
  sized_text(i18n::text_string(lang, key), 15, theme::palette().text);
}

// The eight chips in rows that wrap at the available width.
void wording_chips(App& app, bool& changed) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(scaled(8), scaled(8)));
  const ImGuiStyle& style = ImGui::GetStyle();
  // Taken before the first chip moves the cursor, and in screen coordinates like the cursor
  // position it is compared with below.
  const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
  for (std::size_t i = 0; i < std::size(CHIPS); ++i) {
    const std::string chip = i18n::text_string(app.ui_lang, CHIPS[i].label);
    const ImVec2 size(
        std::max(scaled(72), ImGui::CalcTextSize(chip.c_str()).x + style.FramePadding.x * 2),
        scaled(28));
    if (i > 0) {
      ImGui::SameLine();
      // SameLine has already moved the cursor to where the chip would start. With right at 300, a
      // chip 90 wide starting at 220 would end at 310, so NewLine sends it to the next row. A chip
      // wider than the whole row still gets drawn, on a row of its own.
      if (ImGui::GetCursorScreenPos().x + size.x > right) ImGui::NewLine();
    }
    // Buttons take their ImGui identity from their label, so two chips translated to the same word
    // would clash without the index.
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Button(chip.c_str(), size)) {
      // The headline is stored as finished text in the current language. The headline field is
      // drawn after the chips, so it already reads the new text in this frame.
      app.print.print_options.headline = i18n::text_string(app.ui_lang, CHIPS[i].headline);
      // A chosen chip counts as the user's own wording, just like typing in the headline or
      // details.
      app.print.print_texts_edited = true;
      changed = true;
    }
    ImGui::PopID();
  }
  ImGui::PopStyleVar();
}

void accent_colour(PrintState& print, Lang lang, bool& changed) {
  Rgb& accent = print.print_options.accent;
  ImGui::AlignTextToFramePadding();
  label(lang, TextKey::HeadlineColor);
  ImGui::SameLine();
  // The button edits a copy, so a picker that reports a change but ends on the same colour neither
  // touches the settings nor causes a redraw.
  Rgb picked = accent;
  if (colour_button("##accent", picked)) {
    if (!(picked == accent)) {
      accent = picked;
      changed = true;
    }
  }
}

void sheet_picture(const Texture& texture) {
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const float width = static_cast<float>(texture.width());
  const float height = static_cast<float>(texture.height());
  // The picture takes the tightest of three limits: the width less a margin, the height less room
  // for what is drawn below, and the interface scale, which stops it being enlarged further. At
  // interface scale 1, 440 by 770 available and a 500 by 700 texture give 0.8, 1 and 1, so it is
  // drawn 400 by 560 with 20 on the left. The outer max keeps a tiny panel from giving a negative
  // size.
  const float scale = std::max(0.0f, std::min({(avail.x - scaled(40)) / width,
                                               (avail.y - scaled(70)) / height, ui_scale()}));
  const ImVec2 size(width * scale, height * scale);
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max((avail.x - size.x) / 2, 0.0f));
  ImGui::Image(texture.id(), size);
  // The item rectangle is that of the last item drawn, so the border has to follow the image
  // directly.
  ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                      theme::packed(SHEET_BORDER), 0, 0, 1);
}

}  // namespace

TextKey layout_name_key(PrintTemplate layout) {
  switch (layout) {
    case PrintTemplate::Sign:
      return TextKey::Sign;
    case PrintTemplate::TableTent:
      return TextKey::TableTent;
    case PrintTemplate::Flyer:
      return TextKey::Flyers;
    case PrintTemplate::MiniSign:
      return TextKey::MiniSigns;
    case PrintTemplate::Cards:
      return TextKey::BusinessCards;
    case PrintTemplate::Stickers:
      return TextKey::Stickers;
  }
  // Reached only by a value outside the enumerators above. With no default in the switch,
  // compilers can warn when a new template has no case.
  return TextKey::Sign;
}

// Each control writes straight into the print settings. The flag is only ever raised here, so the
// caller has to pass it in as false to learn about this frame alone.
void print_tab_form(App& app, bool& changed) {
  PrintOptions& options = app.print.print_options;
  const Lang lang = app.ui_lang;
  ImGui::BeginChild("##print_form", ImVec2(0, 0), false);
  const OpenCard card = begin_card("print_card");

  label(lang, TextKey::Layout);
  for (const PrintTemplate choice : LAYOUTS) {
    // A radio button reports a click even when it is already selected; the second test keeps such
    // a click from redrawing the sheet.
    if (ImGui::RadioButton(i18n::text_string(lang, layout_name_key(choice)).c_str(),
                           options.layout == choice) &&
        options.layout != choice) {
      options.layout = choice;
      changed = true;
    }
  }

  space(6);
  label(lang, TextKey::Paper);
  if (ImGui::RadioButton("US Letter", options.paper == Paper::Letter) &&
      options.paper != Paper::Letter) {
    options.paper = Paper::Letter;
    changed = true;
  }
  ImGui::SameLine();
  if (ImGui::RadioButton("A4", options.paper == Paper::A4) && options.paper != Paper::A4) {
    options.paper = Paper::A4;
    changed = true;
  }

  space(6);
  label(lang, TextKey::QuickWording);
  wording_chips(app, changed);

  if (text_field(i18n::text_string(lang, TextKey::Headline).c_str(), options.headline)) {
    changed = true;
    app.print.print_texts_edited = true;
  }
  if (text_area(i18n::text_string(lang, TextKey::Details).c_str(), app.print.details_text)) {
    changed = true;
    app.print.print_texts_edited = true;
    // The box keeps the raw text, so blank lines stay while the user types, and the sheet gets the
    // filtered lines. Both have to be updated together, or the sheet would print older details.
    options.details = detail_lines(app.print.details_text);
  }
  // The footer is not one of the texts made from the code, so editing it keeps the refill.
  if (text_field(i18n::text_string(lang, TextKey::Footer).c_str(), options.footer)) changed = true;

  accent_colour(app.print, app.ui_lang, changed);
  if (ImGui::Checkbox(i18n::text_string(lang, TextKey::CutFoldLines).c_str(), &options.guides)) {
    changed = true;
  }

  end_card(card);
  // The Batch tab edits the shared paper without marking the sheet: a sheet drawn for other
  // settings is redrawn once this tab shows it. A missing sheet is not retried here, so a
  // design that cannot render is not drawn again every quarter second.
  if (!changed && !app.print.sheet_changed_at && app.print.sheet &&
      !is_sheet_key(app.print.sheet->key, options, app.make.preview)) {
    changed = true;
  }
  space(10);
  ImGui::PushStyleColor(ImGuiCol_Text, theme::vec(theme::palette().text));
  // Passed through "%s" so that a percent sign in a translation is not read as a format code.
  ImGui::TextWrapped("%s", i18n::text_string(lang, TextKey::PrintTip).c_str());
  ImGui::PopStyleColor();
  ImGui::EndChild();
}

void print_tab_preview(App& app, bool exportable, double now) {
  const Lang lang = app.ui_lang;
  ImGui::BeginChild("##print_preview", ImVec2(0, 0), false);
  if (exportable) {
    // The entry can exist while its texture is empty, so both are tested before the picture's size
    // is used.
    if (!app.print.sheet || !app.print.sheet->texture) {
      space(60);
      spinner(scaled(28), now, /*centred=*/true);
    } else {
      sheet_picture(app.print.sheet->texture);
      space(10);
      const float avail = ImGui::GetContentRegionAvail().x;
      const std::string pdf = i18n::text_string(lang, TextKey::SavePdf);
      const std::string png = i18n::text_string(lang, TextKey::SavePng);
      const float row = button_width(pdf) + ImGui::GetStyle().ItemSpacing.x + button_width(png);
      // The block being centred is at least 420 units wide, and the buttons start at its left
      // edge. With 600 available and a row of 200 at scale 1, they start at 90. A block wider than
      // the panel starts at the left with no offset.
      ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                           std::max((avail - std::max(row, scaled(420))) / 2, 0.0f));
      // The export renders the sheet afresh from the current settings instead of saving the
      // preview, so an edit still waiting for its redraw is already in the file.
      if (flow_button(pdf, true, true)) app.export_sheet(true, now);
      if (flow_button(png, false)) app.export_sheet(false, now);
    }
  } else {
    space(40);
    ImGui::PushTextWrapPos(0);
    sized_text(i18n::text_string(lang, TextKey::FillInDetails), 16, theme::palette().text);
    ImGui::PopTextWrapPos();
    if (ImGui::Button(i18n::text_string(lang, TextKey::Make).c_str())) app.tab = Tab::Make;
  }
  ImGui::EndChild();
}

}  // namespace quillfen::app
