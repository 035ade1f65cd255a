// The Make tab's payload form driven through frames: kind chips, fields, the validation message.
#include <gtest/gtest.h>

#include "app/make/make_tab.hpp"
#include "app_harness.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;
using testing::text;

// Clicks a box and types into it.
void fill(AppHarness& h, const std::string& label, const std::string& typed) {
  h.click(h.centre_of(label));
  h.type(typed);
}

void pick(AppHarness& h, TextKey kind) {
  h.click("chip " + text(Lang::En, kind));
}

bool scans_perfectly(App& app) {
  const Preview::Rendered* rendered = app.make.preview ? app.make.preview->rendered() : nullptr;
  return rendered != nullptr && rendered->generated.check.matched();
}

TEST(MakeForm, FreshStartShowsAnEmptyWebAddressAndNoMessage) {
  AppHarness h;
  h.skip_splash();
  EXPECT_EQ(h.app().make.design.payload.kind(), PayloadKind::Link);
  EXPECT_TRUE(h.has_item("Web address"));
  EXPECT_FALSE(h.has_item("validation message"));
  ASSERT_TRUE(h.app().make.preview.has_value());
  EXPECT_EQ(h.app().make.preview->error(), std::optional<std::uint8_t>(0));
}

// Each kind picked by its chip and filled through its boxes renders a code that reads back.
TEST(MakeForm, EveryKindFilledThroughItsBoxesScansPerfectly) {
  struct Case {
    TextKey chip;
    PayloadKind kind;
    std::vector<std::pair<std::string, std::string>> typed;
  };
  const std::vector<Case> cases = {
      {TextKey::Link, PayloadKind::Link, {{"Web address", "shop.example/menu"}}},
      {TextKey::Review,
       PayloadKind::Review,
       {{"Your review link (Google, Yelp\xE2\x80\xA6)", "https://g.page/r/abc/review"}}},
      {TextKey::WiFi,
       PayloadKind::Wifi,
       {{"Network name", "Cafe Guest"}, {"Password", "sunny-day-42"}}},
      {TextKey::Contact,
       PayloadKind::Contact,
       {{"Name", "Ada Lovelace"},
        {"Business", "Engines Ltd"},
        {"Phone", "+1 205 555 0100"},
        {"Email", "ada@example.com"}}},
      {TextKey::Email,
       PayloadKind::Email,
       {{"Send to", "hello@example.com"}, {"Subject", "Hi"}, {"Message", "See you"}}},
      {TextKey::Phone, PayloadKind::Phone, {{"Phone", "+1 205 555 0100"}}},
      {TextKey::TextMessage, PayloadKind::Sms, {{"Phone", "+12055550100"}, {"Message", "Table 4"}}},
      {TextKey::PlainText, PayloadKind::Text, {{"Text", "Hello, world"}}},
      {TextKey::Event,
       PayloadKind::Event,
       {{"Event name", "Grand opening"},
        {"Start date (YYYY-MM-DD)", "2026-12-20"},
        {"Start time (empty = all day)", "7:30 pm"}}},
      {TextKey::MapLocation,
       PayloadKind::Location,
       {{"Latitude", "30.6954"}, {"Longitude", "-88.0399"}}},
      {TextKey::PaymentLink,
       PayloadKind::Payment,
       {{"Your username or $cashtag", "YourShop"}, {"Amount (optional)", "12.50"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text(Lang::En, c.chip));
    AppHarness h;
    h.skip_splash();
    if (c.kind != PayloadKind::Link) pick(h, c.chip);
    ASSERT_EQ(h.app().make.design.payload.kind(), c.kind);
    for (const auto& [label, typed] : c.typed) fill(h, label, typed);
    h.frame();
    EXPECT_TRUE(scans_perfectly(h.app())) << h.app().make.design.to_json();
    EXPECT_TRUE(h.has_item("check matched"));
    EXPECT_FALSE(h.has_item("validation message"));
  }
}

TEST(MakeForm, ChoosingAnotherKindEmptiesThePayloadNameAndEditingLink) {
  AppHarness h;
  h.skip_splash();
  fill(h, "Web address", "shop.example");
  h.app().make.design.name = "Front door";
  h.app().make.editing_index = 2;
  h.frame();
  // Editing a field of the same kind keeps the link to the saved code.
  fill(h, "Web address", "/menu");
  EXPECT_EQ(h.app().make.editing_index, std::optional<std::size_t>(2));

  pick(h, TextKey::WiFi);
  const auto* wifi = h.app().make.design.payload.get_if<Payload::Wifi>();
  ASSERT_NE(wifi, nullptr);
  EXPECT_EQ(*wifi, Payload::Wifi{});
  EXPECT_EQ(wifi->security, WifiSecurity::Wpa);
  EXPECT_TRUE(h.app().make.design.name.empty());
  EXPECT_FALSE(h.app().make.editing_index.has_value());
  EXPECT_TRUE(h.has_item("Password"));

  pick(h, TextKey::Link);
  const auto* link = h.app().make.design.payload.get_if<Payload::Link>();
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->url.empty());

  // The chip of the current kind changes nothing.
  fill(h, "Web address", "kept.example");
  h.app().make.design.name = "Kept";
  pick(h, TextKey::Link);
  EXPECT_EQ(h.app().make.design.payload.get_if<Payload::Link>()->url, "kept.example");
  EXPECT_EQ(h.app().make.design.name, "Kept");
}

TEST(MakeForm, HiddenBoxesKeepWhatWasTyped) {
  AppHarness h;
  h.skip_splash();
  pick(h, TextKey::WiFi);
  fill(h, "Password", "secret-pass");
  h.click("None (open)");
  EXPECT_FALSE(h.has_item("Password"));
  EXPECT_EQ(h.app().make.design.payload.get_if<Payload::Wifi>()->security, WifiSecurity::Open);
  h.click("WEP");
  EXPECT_TRUE(h.has_item("Password"));
  EXPECT_EQ(h.app().make.design.payload.get_if<Payload::Wifi>()->password, "secret-pass");

  pick(h, TextKey::PaymentLink);
  fill(h, "Amount (optional)", "9.99");
  h.click("Venmo");
  EXPECT_EQ(h.app().make.design.payload.get_if<Payload::Payment>()->app, PaymentApp::Venmo);
  EXPECT_FALSE(h.has_item("Amount (optional)"));
  h.click("Cash App");
  EXPECT_TRUE(h.has_item("Amount (optional)"));
  EXPECT_EQ(h.app().make.design.payload.get_if<Payload::Payment>()->amount, "9.99");
}

// Codes 1-12 show their message under the fields one frame after the edit; 0, 13 and 14 none.
TEST(MakeForm, ValidationMessageForEachErrorCode) {
  struct Case {
    std::uint8_t code;
    Payload payload;
    std::optional<TextKey> message;
  };
  const std::string too_long(8000, 'x');
  const std::vector<Case> cases = {
      {0, Payload::Wifi{.ssid = "", .password = "12345678"}, std::nullopt},
      {1, Payload::Link{"not a web address"}, TextKey::NotAWebAddress},
      {2, Payload::Email{.to = "nobody"}, TextKey::CheckEmail},
      {3, Payload::Phone{"12"}, TextKey::CheckPhone},
      {4, Payload::Wifi{.ssid = "Cafe", .password = "1234567"}, TextKey::WifiPasswordTooShort},
      {5, Payload::Wifi{.ssid = "Cafe", .password = "123", .security = WifiSecurity::Wep},
       TextKey::WepKeyLength},
      {6, Payload::Text{too_long}, TextKey::TooMuchForOneCode},
      {7, Payload::Event{.title = "Party", .start_date = "20th"}, TextKey::WriteDateLike},
      {8, Payload::Event{.title = "Party", .start_date = "2026-12-20", .start_time = "25:99"},
       TextKey::WriteTimeLike},
      {9, Payload::Event{.title = "Party", .start_date = "2026-12-20", .end_date = "2026-12-19"},
       TextKey::EndBeforeStart},
      {10, Payload::Location{.lat = "91", .lng = "0"}, TextKey::LatLngRange},
      {11, Payload::Payment{.app = PaymentApp::Venmo, .handle = "bad handle!"},
       TextKey::UsernameChars},
      {12, Payload::Payment{.handle = "YourShop", .amount = "12.5.0"}, TextKey::WriteAmountLike},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    AppHarness h;
    h.skip_splash();
    h.app().make.design.payload = c.payload;
    h.frame();  // the preview follows the edit
    h.frame();  // the form shows the preview's error
    ASSERT_TRUE(h.app().make.preview.has_value());
    EXPECT_EQ(h.app().make.preview->error(), std::optional<std::uint8_t>(c.code));
    EXPECT_EQ(h.has_item("validation message"), c.message.has_value());
    const std::optional<std::string> message =
        app::validation_message(Lang::En, h.app().make.preview->error());
    if (c.message)
      EXPECT_EQ(message, text(Lang::En, *c.message));
    else
      EXPECT_FALSE(message.has_value());
  }
  EXPECT_FALSE(app::validation_message(Lang::En, std::nullopt).has_value());

  // A logo that does not decode (14), and a text that fits no version (13, which the payload's
  // own length limit makes rare), show nothing in the form.
  AppHarness h;
  h.skip_splash();
  h.app().make.design.payload = Payload::Link{"shop.example"};
  h.app().make.design.logo_png = std::vector<std::uint8_t>{1, 2, 3};
  h.frame();
  h.frame();
  EXPECT_EQ(h.app().make.preview->error(), std::optional<std::uint8_t>(14));
  EXPECT_FALSE(h.has_item("validation message"));
  h.app().make.preview = Preview{h.app().make.design.to_json(), std::uint8_t{13}};
  h.frame();
  EXPECT_EQ(h.app().make.preview->error(), std::optional<std::uint8_t>(13));
  EXPECT_FALSE(h.has_item("validation message"));
}

// A character beyond U+FFFF, typed or pasted with Ctrl+V, reaches the symbol text as its own
// four UTF-8 bytes (not U+FFFD), and the code still reads back.
TEST(MakeForm, CharacterBeyondTheBasicPlaneReachesTheSymbolTextByteForByte) {
  const std::string grinning = "\xF0\x9F\x98\x80";  // U+1F600
  for (const bool pasted : {false, true}) {
    SCOPED_TRACE(pasted ? "pasted" : "typed");
    AppHarness h;
    h.skip_splash();
    pick(h, TextKey::PlainText);
    h.click(h.centre_of("Text"));
    h.type("hi ");
    if (pasted) {
      h.platform.clipboard_text = grinning;
      h.press_ctrl('V');
    } else {
      h.type(grinning);
    }
    h.frame();
    const auto* payload = std::get_if<Payload::Text>(&h.app().make.design.payload.value);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->text, "hi " + grinning);
    ASSERT_TRUE(h.app().make.preview && h.app().make.preview->rendered());
    EXPECT_EQ(h.app().make.preview->rendered()->generated.text, "hi " + grinning);
    EXPECT_TRUE(scans_perfectly(h.app()));
  }
}

TEST(MakeForm, FixedWordsStayInEveryLanguage) {
  AppHarness h;
  h.skip_splash();
  h.app().ui_lang = Lang::Fr;
  app::choose_kind(h.app(), PayloadKind::Wifi);
  h.frame();
  EXPECT_TRUE(h.has_item("WPA/WPA2/WPA3"));
  EXPECT_TRUE(h.has_item("WEP"));
  app::choose_kind(h.app(), PayloadKind::Payment);
  h.frame();
  EXPECT_TRUE(h.has_item("PayPal"));
  EXPECT_TRUE(h.has_item("Cash App"));
  EXPECT_EQ(text(Lang::Fr, TextKey::App), "Application");
}

}  // namespace
}  // namespace quillfen
