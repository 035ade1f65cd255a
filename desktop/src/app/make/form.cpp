// The Make tab's payload form: the kind picker, each kind's fields, the validation message.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <iterator>

#include "app.hpp"
#include "app/make/make_tab.hpp"
#include "app/widgets/layout.hpp"
#include "app/widgets/widgets.hpp"
#include "theme.hpp"

namespace quillfen::app {
namespace {

// Draws the form for the design's payload and edits it in place, one ImGui frame at a time.
// payload_form runs the kind chips first, then the fields of whichever kind the payload now holds,
// then a message for the error of the stored preview. The state is app.make.design.payload, a
// variant: a chip click swaps the whole value, and the field helpers write typed text straight
// into its strings. Nothing here validates input; error codes arrive from the preview and are only
// turned into text. The widgets are also recorded in the test probe right after they are drawn.
constexpr TextKey KIND_NAMES[PAYLOAD_KIND_COUNT] = {
    TextKey::Link,  TextKey::Review,      TextKey::WiFi,        TextKey::Contact,
    TextKey::Email, TextKey::Phone,       TextKey::TextMessage, TextKey::PlainText,
    TextKey::Event, TextKey::MapLocation, TextKey::PaymentLink,
};

// The text of each payload error code; for 0 (Empty) only the preview's hint, never the form.
constexpr TextKey PAYLOAD_ERROR_MESSAGES[13] = {
    TextKey::FillInDetails,     TextKey::NotAWebAddress,       TextKey::CheckEmail,
    TextKey::CheckPhone,        TextKey::WifiPasswordTooShort, TextKey::WepKeyLength,
    TextKey::TooMuchForOneCode, TextKey::WriteDateLike,        TextKey::WriteTimeLike,
    TextKey::EndBeforeStart,    TextKey::LatLngRange,          TextKey::UsernameChars,
    TextKey::WriteAmountLike,
};

// Both codes lie past the end of PAYLOAD_ERROR_MESSAGES, whose indexes run from 0 to 12, so they
// need their own tests in failed_preview_text and give no message under the form.
constexpr std::uint8_t TOO_LONG_CODE = 13;
constexpr std::uint8_t BAD_LOGO_CODE = 14;

// Returns true only in the frame of the click; the caller changes the selection. The width has to
// match what ImGui::Button will take, text plus padding on both sides, because flow_item gets it
// before the button exists: 40 of text with padding 8 makes 56.
bool chip(TestProbe* probe, const std::string& label, bool selected, bool first) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float width = ImGui::CalcTextSize(label.c_str()).x + style.FramePadding.x * 2;
  flow_item(width, first);
  const theme::Palette& colours = theme::palette();
  const std::uint32_t fill = selected ? colours.accent : (theme::dark() ? 0x38324E : 0xFBF1DC);
  const ImVec4 text = selected ? ImVec4(1, 1, 1, 1) : theme::vec(colours.text);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, scaled(14));
  ImGui::PushStyleColor(ImGuiCol_Button, theme::vec(fill));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::vec(fill, 0.85f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::vec(fill, 0.7f));
  ImGui::PushStyleColor(ImGuiCol_Text, text);
  const bool clicked = ImGui::Button(label.c_str());
  // The counts must match the four colours and one style variable pushed above, or the chip's look
  // leaks into later widgets.
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar();
  remember_item(probe, "chip ", label);
  return clicked;
}

// A themed single-line box, recorded for tests under its caption.
void field(TestProbe* probe, const std::string& label, std::string& text, const char* hint = "") {
  text_field(label.c_str(), text, hint);
  remember_item(probe, label);
}

void area(TestProbe* probe, const std::string& label, std::string& text) {
  text_area(label.c_str(), text);
  remember_item(probe, label);
}

void caption(const std::string& text) {
  sized_text(text, 15, theme::palette().text);
}

// A wrap position of 0 wraps at the right edge of the window's content. TextUnformatted takes the
// text as it is, so a percent sign in a translation is not read as a format.
void note(const std::string& text) {
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
  ImGui::PopTextWrapPos();
}

// One of a row of radio buttons that wraps when the panel is too narrow for the next one.
template <class Value>
void radio(TestProbe* probe, const std::string& label, Value& current, Value value, bool first) {
  flow_item(tick_box_width(label), first);
  if (ImGui::RadioButton(label.c_str(), current == value) && current != value) current = value;
  remember_item(probe, label);
}

// The password box is drawn before the radio buttons, so a click on one of them shows or hides it
// from the next frame on.
void wifi_fields(Lang lang, TestProbe* probe, Payload::Wifi& wifi) {
  field(probe, i18n::text_string(lang, TextKey::NetworkName), wifi.ssid, "Cafe Guest");
  // The password stays in the payload while hidden; open networks ignore it.
  if (wifi.security != WifiSecurity::Open)
    field(probe, i18n::text_string(lang, TextKey::Password), wifi.password);
  caption(i18n::text_string(lang, TextKey::Security));
  radio(probe, "WPA/WPA2/WPA3", wifi.security, WifiSecurity::Wpa, true);
  radio(probe, "WEP", wifi.security, WifiSecurity::Wep, false);
  radio(probe, i18n::text_string(lang, TextKey::NoneOpen), wifi.security, WifiSecurity::Open,
        false);
  const std::string hidden = i18n::text_string(lang, TextKey::HiddenNetwork);
  ImGui::Checkbox(hidden.c_str(), &wifi.hidden);
  remember_item(probe, hidden);
}

void contact_fields(Lang lang, TestProbe* probe, Payload::Contact& contact) {
  // The order here is the order on screen. The pointers lead into the caller's contact, so typing
  // edits the payload itself and the table must not outlive this call.
  const std::pair<TextKey, std::string*> FIELDS[] = {
      {TextKey::Name, &contact.name},        {TextKey::Business, &contact.org},
      {TextKey::JobTitle, &contact.title},   {TextKey::PhoneLabel, &contact.phone},
      {TextKey::EmailLabel, &contact.email}, {TextKey::Website, &contact.website},
      {TextKey::Address, &contact.address},  {TextKey::Note, &contact.note},
  };
  for (const auto& [key, text] : FIELDS) field(probe, i18n::text_string(lang, key), *text);
}

// Dates and times are kept as the plain text that was typed. A value that cannot be read comes
// back through the preview as code 7 or 8, and an end before the start as code 9.
void event_fields(Lang lang, TestProbe* probe, Payload::Event& event) {
  field(probe, i18n::text_string(lang, TextKey::EventName), event.title, "Grand opening");
  field(probe, i18n::text_string(lang, TextKey::StartDate), event.start_date, "2026-12-20");
  field(probe, i18n::text_string(lang, TextKey::StartTime), event.start_time, "7:30 pm");
  field(probe, i18n::text_string(lang, TextKey::EndDate), event.end_date);
  field(probe, i18n::text_string(lang, TextKey::EndTime), event.end_time, "8:30 pm");
  field(probe, i18n::text_string(lang, TextKey::Place), event.location);
  area(probe, i18n::text_string(lang, TextKey::Note), event.note);
}

// A caption above a box of the given width.
void narrow_field(TestProbe* probe, const std::string& label, const char* id, std::string& text,
                  const char* hint, float width) {
  // The group makes caption and box one block, so the cursor moves below both when it ends.
  ImGui::BeginGroup();
  caption(label);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(scaled(8), scaled(6)));
  // Set after the caption because ImGui gives this width to the next item only.
  ImGui::SetNextItemWidth(width);
  ImGui::InputTextWithHint(id, hint, &text);
  ImGui::PopStyleVar();
  // Recorded before EndGroup, while the input box is still ImGui's last item; afterwards the whole
  // group would be.
  remember_item(probe, label);
  ImGui::EndGroup();
}

void location_fields(Lang lang, TestProbe* probe, Payload::Location& location) {
  field(probe, i18n::text_string(lang, TextKey::Address), location.address,
        "1 Main St, Mobile, AL");
  note(i18n::text_string(lang, TextKey::OrUseLatLng));
  // Placed by position, not SameLine, so both captions sit on one line.
  const ImVec2 row = ImGui::GetCursorScreenPos();
  narrow_field(probe, i18n::text_string(lang, TextKey::Latitude), "##latitude", location.lat,
               "30.6954", 150);
  // Remembers the position under the latitude block, because drawing the longitude block moves the
  // cursor again.
  const ImVec2 below = ImGui::GetCursorScreenPos();
  // The 150 repeats the width passed for the latitude box, so the two have to change together.
  // With the row at x 20 and spacing 8, longitude starts at 178.
  ImGui::SetCursorScreenPos(ImVec2(row.x + 150 + ImGui::GetStyle().ItemSpacing.x, row.y));
  narrow_field(probe, i18n::text_string(lang, TextKey::Longitude), "##longitude", location.lng,
               "-88.0399", 150);
  ImGui::SetCursorScreenPos(below);
}

// Returns string literals, so the pointer stays valid for as long as the caller needs it.
const char* handle_hint(PaymentApp payment_app) {
  switch (payment_app) {
    case PaymentApp::PayPal:
      return "paypal.me/YourShop";
    case PaymentApp::Venmo:
      return "@YourShop";
    case PaymentApp::CashApp:
      return "$YourShop";
  }
  // Reached only for a value that matches none of the cases, so the function still returns a
  // usable pointer.
  return "";
}

void payment_fields(Lang lang, TestProbe* probe, Payload::Payment& payment) {
  caption(i18n::text_string(lang, TextKey::App));
  static constexpr PaymentApp APPS[] = {PaymentApp::PayPal, PaymentApp::Venmo, PaymentApp::CashApp};
  // The choice is made in this loop, ahead of the fields below, so the username hint and the
  // amount box already follow a newly clicked app in the same frame.
  for (std::size_t i = 0; i < std::size(APPS); ++i) {
    if (i > 0) ImGui::SameLine();
    const std::string name(payload::app_display_name(APPS[i]));
    // Without an explicit size a Selectable spans the rest of the line, leaving no room for the
    // next app beside it.
    const ImVec2 size = ImGui::CalcTextSize(name.c_str());
    if (ImGui::Selectable(name.c_str(), payment.app == APPS[i], 0, size) &&
        payment.app != APPS[i]) {
      payment.app = APPS[i];
    }
    remember_item(probe, name);
  }
  field(probe, i18n::text_string(lang, TextKey::YourUsername), payment.handle,
        handle_hint(payment.app));
  // Venmo pages take no amount; a typed amount stays for when another app is chosen.
  if (payment.app != PaymentApp::Venmo) {
    field(probe, i18n::text_string(lang, TextKey::Amount), payment.amount, "12.50");
  }
  note(i18n::text_string(lang, TextKey::OpensPaymentPage));
}

// Visits the variant by reference, so edits land in the payload. A type without a branch here
// still compiles but draws no fields, so a new kind needs a branch as well as an entry in
// KIND_NAMES.
void kind_fields(Lang lang, TestProbe* probe, Payload& payload) {
  std::visit(
      [&](auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, Payload::Link>) {
          field(probe, i18n::text_string(lang, TextKey::WebAddress), kind.url,
                "https://yourshop.example/menu");
        } else if constexpr (std::is_same_v<Kind, Payload::Review>) {
          field(probe, i18n::text_string(lang, TextKey::YourReviewLink), kind.url,
                "https://g.page/r/\xE2\x80\xA6/review");
        } else if constexpr (std::is_same_v<Kind, Payload::Wifi>) {
          wifi_fields(lang, probe, kind);
        } else if constexpr (std::is_same_v<Kind, Payload::Contact>) {
          contact_fields(lang, probe, kind);
        } else if constexpr (std::is_same_v<Kind, Payload::Email>) {
          field(probe, i18n::text_string(lang, TextKey::SendTo), kind.to);
          field(probe, i18n::text_string(lang, TextKey::Subject), kind.subject);
          area(probe, i18n::text_string(lang, TextKey::Message), kind.body);
        } else if constexpr (std::is_same_v<Kind, Payload::Phone>) {
          field(probe, i18n::text_string(lang, TextKey::PhoneLabel), kind.number,
                "+1 205 555 0100");
        } else if constexpr (std::is_same_v<Kind, Payload::Sms>) {
          field(probe, i18n::text_string(lang, TextKey::PhoneLabel), kind.number);
          area(probe, i18n::text_string(lang, TextKey::Message), kind.message);
        } else if constexpr (std::is_same_v<Kind, Payload::Text>) {
          area(probe, i18n::text_string(lang, TextKey::Text), kind.text);
        } else if constexpr (std::is_same_v<Kind, Payload::Event>) {
          event_fields(lang, probe, kind);
        } else if constexpr (std::is_same_v<Kind, Payload::Location>) {
          location_fields(lang, probe, kind);
        } else if constexpr (std::is_same_v<Kind, Payload::Payment>) {
          payment_fields(lang, probe, kind);
        }
      },
      payload.value);
}

}  // namespace

// KIND_NAMES is indexed by the enum's numeric value, so its order must follow PayloadKind. A value
// outside the table gets the plain text name instead of reading past the end.
TextKey kind_name_key(PayloadKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(KIND_NAMES) ? KIND_NAMES[index] : TextKey::PlainText;
}

void choose_kind(App& app, PayloadKind kind) {
  // Without this return, a click on the chip that is already selected would wipe what the user
  // typed.
  if (app.make.design.payload.kind() == kind) return;
  // The old kind's text is not kept: going from Link to Email and back gives an empty Link. The
  // design's style and logo are left alone.
  app.make.design.payload = Payload::empty_of(kind);
  app.make.design.name.clear();
  app.make.editing_index.reset();
}

// Code 4 gives the Wi-Fi password text. No code, 0, or anything from 13 up gives nothing, and the
// size check also keeps the index inside the table.
std::optional<std::string> validation_message(Lang lang, std::optional<std::uint8_t> error_code) {
  if (!error_code || *error_code == 0 || *error_code >= std::size(PAYLOAD_ERROR_MESSAGES)) {
    return std::nullopt;
  }
  return i18n::text_string(lang, PAYLOAD_ERROR_MESSAGES[*error_code]);
}

// Unlike validation_message this returns a text for any code: 0 reads its table entry, 13 and 14
// are caught before the table, and 15 or more falls back to the FillInDetails text. Codes 6 and 13
// share one text.
std::string failed_preview_text(Lang lang, std::uint8_t error_code) {
  if (error_code == TOO_LONG_CODE) return i18n::text_string(lang, TextKey::TooMuchForOneCode);
  if (error_code == BAD_LOGO_CODE) return i18n::text_string(lang, TextKey::PictureNotOpened);
  if (error_code < std::size(PAYLOAD_ERROR_MESSAGES)) {
    return i18n::text_string(lang, PAYLOAD_ERROR_MESSAGES[error_code]);
  }
  return i18n::text_string(lang, TextKey::FillInDetails);
}

void kind_picker(App& app) {
  // Read once before the loop, so after a click the chips still to be drawn in this frame keep the
  // old highlight; the new one is complete in the next frame.
  const PayloadKind current = app.make.design.payload.kind();
  for (std::size_t i = 0; i < PAYLOAD_KIND_COUNT; ++i) {
    const auto kind = static_cast<PayloadKind>(i);
    if (chip(app.probe, i18n::text_string(app.ui_lang, KIND_NAMES[i]), kind == current, i == 0)) {
      choose_kind(app, kind);
    }
  }
}

void payload_form(App& app) {
  // The picker has to run before kind_fields takes the payload: a click replaces the variant's
  // value, and the new kind's fields then appear in the same frame.
  kind_picker(app);
  vertical_space(6);
  kind_fields(app.ui_lang, app.probe, app.make.design.payload);
  // Empty both when there is no preview yet and when the last one was rendered. The code belongs
  // to the design that preview was made from, so it can trail the typing by a few frames.
  const std::optional<std::uint8_t> error =
      app.make.preview ? app.make.preview->error() : std::nullopt;
  if (const std::optional<std::string> message = validation_message(app.ui_lang, error)) {
    wrapped_text(*message, 15, theme::palette().warning_text);
    remember_item(app.probe, "validation message");
  }
}

}  // namespace quillfen::app
