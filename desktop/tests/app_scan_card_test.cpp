// What the Scan tab's panels and result cards show, read back from the texts ImGui draws, and
// their buttons clicked in frames.
#include <gtest/gtest.h>

#include "app/scan/scan_tab.hpp"
#include "app_harness.hpp"
#include "pipeline.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;
using testing::text;

// One frame drawing a panel of the tab in a window of the central panel's size, returning
// every text it drew (ImGui's log of rendered text, which stops at the end of a window).
std::string panel_texts(AppHarness& h, bool results = true) {
  return h.panel_frame("scan-panel", ImVec2(400, 60), ImVec2(780, 660),
                       ImGuiWindowFlags_NoDecoration, true, [&] {
                         // The results area and the input panel are drawn by separate functions,
                         // so one call reads the texts of only one of them. A test that needs both
                         // calls this twice.
                         if (results)
                           app::scan::scan_tab_results(h.app(), h.now());
                         else
                           app::scan::scan_tab_input(h.app());
                       });
}

bool shows(const std::string& texts, const std::string& wanted) {
  return texts.find(wanted) != std::string::npos;
}

// The Scan tab of a started program showing these results.
void show_results(AppHarness& h, std::vector<Inspection> results, Lang lang = Lang::En) {
  // The splash has to be gone before the tab's own frames can be drawn and read.
  h.skip_splash();
  h.app().ui_lang = lang;
  h.app().tab = Tab::Scan;
  h.app().scan.scan_results = std::move(results);
  // Cleared by hand because the results are set directly and not through a scan. With an empty
  // list the tab then looks as it does before any scan.
  h.app().scan.scan_found_nothing = false;
}

// The window whose name starts with the prefix (child windows carry their parent's name).
ImGuiWindow* window_named(const std::string& prefix) {
  // ImGui keeps windows of earlier frames in this list, so only those drawn in the latest frame
  // count. A parent comes before its children, so the prefix of the results area finds the area
  // itself and not a text area inside it. At least one frame must have run before the call.
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (window->Active && std::string_view(window->Name).starts_with(prefix)) return window;
  }
  return nullptr;
}

// Where the item of that id lies inside the window: the mouse is moved over the window until
// ImGui reports the item hovered.
std::optional<ImVec2> find_item(AppHarness& h, ImGuiWindow* window, ImGuiID id) {
  // The search covers the window's visible rectangle only, so an item scrolled out of view is not
  // found.
  const ImRect area = window->Rect();
  // The grid starts 4 points inside the edge and moves by 24 across and 8 down, so an item smaller
  // than that can slip between two probes. Each probe costs a whole frame.
  for (float y = area.Min.y + 4; y < area.Max.y; y += 8) {
    for (float x = area.Min.x + 4; x < area.Max.x; x += 24) {
      ImGui::GetIO().MousePos = ImVec2(x, y);
      h.frame();
      // The hovered id is known only after the frame has drawn the item under the mouse. The first
      // hit is returned, which lies near the item's top left and is good enough for a click.
      if (ImGui::GetCurrentContext()->HoveredId == id) return ImVec2(x, y);
    }
  }
  return std::nullopt;
}

// The English card texts the checks look for, and the bullet before each warning.
struct CardWords {
  // The tests unpack this struct with structured bindings, which go by position: a change of the
  // order here silently swaps the words in them.
  std::string heads_up, no_signs, make_copy, bullet;
};
CardWords card_words() {
  // The last value is U+2022 in UTF-8 followed by a space.
  return {text(Lang::En, TextKey::HeadsUp), text(Lang::En, TextKey::NoWarningSigns),
          text(Lang::En, TextKey::MakeNeverExpiringCopy), "\xE2\x80\xA2 "};
}

// The id of a button labelled "...###<name>" in result card i of the results area.
ImGuiID card_button(ImGuiWindow* results, int index, const char* name) {
  // Rebuilds the id the way ImGui nests it: the results window's id seeds the card's name, that
  // seeds the index, and that seeds the button. For index 1 the chain is "result-1", then the
  // bytes of the int 1, then "###copy-text". If the card's nesting changes, the ids stop matching
  // and find_item gives nothing.
  const std::string card = "result-" + std::to_string(index);
  const ImGuiID card_id = ImHashStr(card.c_str(), 0, results->ID);
  // ImGui hashes an integer id by its bytes, so the index must stay an int; a wider type would
  // give another id.
  const ImGuiID index_id = ImHashData(&index, sizeof(index), card_id);
  // ImGui restarts the hash at "###", so the translated label in front of it has no effect on the
  // id.
  return ImHashStr((std::string("###") + name).c_str(), 0, index_id);
}

// A copy is offered only if there is nothing wrong with the code that a copy would carry along.
TEST(ScanCard, OnlyWarningsThatACopyMendsOfferTheCopy) {
  struct Case {
    const char* text;
    bool offered;
  };
  const Case cases[] = {
      {"https://example.com/menu", true},
      {"http://example.com/menu", true},
      {"https://bit.ly/abc", true},
      {"http://bit.ly/abc", true},
      {"https://qrco.de/xyz", true},
      {"WIFI:S:Home;T:WPA;P:secret123;;", true},
      {"", false},
      {"http://paypal-login.example.com/", false},
      {"https://192.168.1.20/login", false},
      {"https://user@example.com/", false},
      {"https://xn--pple-43d.com/", false},
      {"https://example.com/setup.exe", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::scan::offers_copy(inspect::inspect(c.text)), c.offered);
  }
}

// The heads-up line and the "no warning signs" line exclude each other, and each case lists one or
// both of them as hidden where that matters.
TEST(ScanCard, CardsShowKindWarningsAndActions) {
  const auto [heads_up, no_signs, make_copy, bullet] = card_words();
  struct Case {
    const char* text;
    TextKey kind;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  // "No warning signs" is a verdict on links only: the plain text and the Wi-Fi code have no
  // warnings, yet must not show it. The script text counts as plain text and not as a link, but
  // still gets its warning.
  const Case cases[] = {
      {"https://example.com/menu", TextKey::Link, {no_signs, make_copy}, {heads_up}},
      {"http://bit.ly/abc",
       TextKey::Link,
       {heads_up, bullet + "Not secure (http, not https).",
        bullet + "A short link: you can't see where it really goes.", make_copy},
       {no_signs}},
      {"https://qrco.de/xyz",
       TextKey::Link,
       {heads_up,
        bullet + text(Lang::En, TextKey::DynamicQrService) + " " +
            text(Lang::En, TextKey::HowToReplace),
        make_copy},
       {no_signs}},
      {"https://paypal-login.example.com/",
       TextKey::Link,
       {heads_up, bullet + "Mentions \"PayPal\" but isn't PayPal's real website."},
       {make_copy, no_signs}},
      {"https://google-verify.example.net/",
       TextKey::Link,
       {bullet + "Mentions \"Google\" but isn't Google's real website."},
       {make_copy}},
      {"http://paypal.secure.example.com/",
       TextKey::Link,
       {bullet + "Not secure (http, not https).", bullet + "Mentions \"PayPal\""},
       {make_copy}},
      {"Meet at the back door", TextKey::PlainText, {make_copy}, {heads_up, no_signs}},
      {"javascript:alert(1)",
       TextKey::PlainText,
       {heads_up, bullet + "Not a normal web link. Don't open it."},
       {make_copy, no_signs}},
      {"WIFI:S:Home;T:WPA;P:secret123;;", TextKey::WiFi, {make_copy}, {heads_up, no_signs}},
      {"", TextKey::PlainText, {}, {make_copy, heads_up, no_signs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new harness for each case keeps the card of one text out of the texts read for the next.
    AppHarness h;
    show_results(h, {inspect::inspect(c.text)});
    const std::string texts = panel_texts(h);
    // The heading, the kind and the copy-text button belong to every card, the one for the empty
    // text included.
    EXPECT_TRUE(shows(texts, text(Lang::En, TextKey::InsideThisCode)));
    EXPECT_TRUE(shows(texts, text(Lang::En, c.kind))) << texts;
    EXPECT_TRUE(shows(texts, text(Lang::En, TextKey::CopyText)));
    for (const std::string& wanted : c.shown)
      EXPECT_TRUE(shows(texts, wanted)) << wanted << "\n" << texts;
    for (const std::string& unwanted : c.hidden)
      EXPECT_FALSE(shows(texts, unwanted)) << unwanted << "\n" << texts;
  }
}

TEST(ScanCard, TheBrandNameFillsBothPlacesInEveryLanguage) {
  for (Lang lang : {Lang::En, Lang::Es, Lang::Fr, Lang::Pt, Lang::De}) {
    SCOPED_TRACE(static_cast<int>(lang));
    AppHarness h;
    // The host runs the brand's words together as "wellsfargo", while the warning must show the
    // name as "Wells Fargo".
    show_results(h, {inspect::inspect("https://wellsfargo-alerts.example.com/")}, lang);
    const std::string texts = panel_texts(h);
    std::string expected = text(lang, TextKey::MentionsBrand);
    // The placeholder is 7 characters long and the name does not contain it, so each turn removes
    // one and the loop ends.
    for (std::size_t at; (at = expected.find("{brand}")) != std::string::npos;)
      expected.replace(at, 7, "Wells Fargo");
    EXPECT_TRUE(shows(texts, expected)) << expected << "\n" << texts;
    EXPECT_FALSE(shows(texts, "{brand}"));
  }
}

// One App goes through the states in turn, so each check also shows that the message of the state
// before is gone.
TEST(ScanCard, PanelsBeforeAnyScanAfterANothingFoundScanAndWithSeveralResults) {
  AppHarness h;
  h.skip_splash();
  h.app().tab = Tab::Scan;
  std::string texts = panel_texts(h, false);
  EXPECT_TRUE(shows(texts, text(Lang::En, TextKey::Scan)));
  EXPECT_TRUE(shows(texts, text(Lang::En, TextKey::CheckBeforeTrust)));
  EXPECT_TRUE(shows(texts, text(Lang::En, TextKey::OpenPicture)));
  EXPECT_TRUE(shows(texts, text(Lang::En, TextKey::PastePicture)));
  texts = panel_texts(h);
  EXPECT_TRUE(shows(texts, text(Lang::En, TextKey::DropItHere)));
  EXPECT_FALSE(shows(texts, text(Lang::En, TextKey::NoCodeFound)));

  // A plain white picture, 4 bytes for each of its 2500 pixels, has no code to find. It goes
  // through the real scan, which is what sets the nothing-found state.
  h.app().show_scan_results(RgbaBitmap{50, 50, std::vector<std::uint8_t>(50 * 50 * 4, 255)},
                            h.now());
  texts = panel_texts(h);
  EXPECT_TRUE(shows(texts, text(Lang::En, TextKey::NoCodeFound)));
  EXPECT_FALSE(shows(texts, text(Lang::En, TextKey::DropItHere)));

  // Results set directly do not clear the flag that the blank picture left behind.
  h.app().scan.scan_found_nothing = false;
  h.app().scan.scan_results = {inspect::inspect("https://example.com/one"),
                               inspect::inspect("Second code")};
  texts = panel_texts(h);
  // One card per result, in order.
  const std::string inside = text(Lang::En, TextKey::InsideThisCode);
  // Each search starts where the one before ended, which is what proves the order. A search from
  // npos gives npos again, so the single assertion on the last position covers the earlier ones
  // too.
  const std::size_t first = texts.find(inside);
  const std::size_t first_kind = texts.find(text(Lang::En, TextKey::Link), first);
  const std::size_t second = texts.find(inside, first_kind);
  ASSERT_NE(second, std::string::npos) << texts;
  EXPECT_NE(texts.find(text(Lang::En, TextKey::PlainText), second), std::string::npos) << texts;
}

// Each text is drawn as a real code, scanned and inspected, so the warnings are checked on what
// the decoder returns.
TEST(ScanCard, DisguisedLinksInAScannedPictureShowTheWarningsOfTheHostABrowserOpens) {
  const auto [heads_up, no_signs, make_copy, bullet] = card_words();
  struct Case {
    const char* text;
    TextKey kind;
    std::vector<std::string> shown;
  };
  // A browser reads the backslash as a slash, so the first host ends at ".example" and
  // "paypal.com" is only path. "%D0%B0" is the Cyrillic letter that looks like "a". "0x7f.1" is
  // another spelling of 127.0.0.1. In the contact card "\:" is an escaped colon, and the address
  // behind it must be judged as a link.
  const Case cases[] = {
      {"https://paypal-secure.example\\.paypal.com/",
       TextKey::Link,
       {bullet + "Mentions \"PayPal\" but isn't PayPal's real website."}},
      {"https://%D0%B0pple.com/",
       TextKey::Link,
       {bullet + text(Lang::En, TextKey::LookAlikeLetters)}},
      {"https://0x7f.1/login",
       TextKey::Link,
       {bullet + text(Lang::En, TextKey::BareNumberAddress)}},
      {"javascript://%0Aalert(1)",
       TextKey::PlainText,
       {bullet + text(Lang::En, TextKey::NotANormalLink)}},
      {"BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nURL;TYPE=WORK:http\\://192.168.4.20/login\nEND:VCARD",
       TextKey::Contact,
       {bullet + text(Lang::En, TextKey::NotSecure),
        bullet + text(Lang::En, TextKey::BareNumberAddress)}},
      {"Menu: https://bit.ly/abc",
       TextKey::PlainText,
       {bullet + text(Lang::En, TextKey::ShortLink)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Design design;
    // A text payload puts the characters into the code as they are; another kind could rewrite
    // them before the scan.
    design.payload = Payload::Text{c.text};
    const auto generated = core::generate(design, 480);
    ASSERT_TRUE(generated.has_value());
    AppHarness h;
    // Called with no results only to reach the Scan tab in English; the scan below fills in the
    // card.
    show_results(h, {});
    h.app().show_scan_results(generated->image, h.now());
    ASSERT_EQ(h.app().scan.scan_results.size(), 1u);
    // Without this check, a text altered on its way through the picture could pass or fail for the
    // wrong reason.
    EXPECT_EQ(h.app().scan.scan_results[0].text, c.text);
    const std::string texts = panel_texts(h);
    EXPECT_TRUE(shows(texts, text(Lang::En, c.kind))) << texts;
    EXPECT_TRUE(shows(texts, heads_up)) << texts;
    for (const std::string& wanted : c.shown)
      EXPECT_TRUE(shows(texts, wanted)) << wanted << "\n" << texts;
    EXPECT_FALSE(shows(texts, no_signs)) << texts;
    // None of these warnings is mended by a copy (a short link inside a text aside).
    EXPECT_EQ(shows(texts, make_copy), c.kind == TextKey::PlainText && c.text[0] == 'M') << texts;
  }
}

// The second of two cards is used, so buttons that act on the first result, or share an id between
// cards, fail here.
TEST(ScanCard, ClickingTheCardButtonsCopiesTheTextAndMakesACopy) {
  AppHarness h;
  show_results(
      h, {inspect::inspect("https://example.com/first"), inspect::inspect("http://bit.ly/second")});
  // The results window exists only after a frame has drawn it.
  h.frame();
  ImGuiWindow* results = window_named("##central/##scan-results");
  ASSERT_NE(results, nullptr);

  const std::optional<ImVec2> copy = find_item(h, results, card_button(results, 1, "copy-text"));
  ASSERT_TRUE(copy.has_value());
  h.click(*copy);
  EXPECT_STREQ(ImGui::GetClipboardText(), "http://bit.ly/second");
  ASSERT_TRUE(h.app().toast_text.has_value());
  EXPECT_EQ(*h.app().toast_text, text(Lang::En, TextKey::CopiedPasteAnywhere));

  // Searched for only after the first click, so the position belongs to the card as it is drawn
  // now.
  const std::optional<ImVec2> make = find_item(h, results, card_button(results, 1, "make-copy"));
  ASSERT_TRUE(make.has_value());
  h.click(*make);
  EXPECT_EQ(h.app().tab, Tab::Make);
  // The payload is the scanned address itself, short link and http included; the click does not
  // replace it.
  EXPECT_EQ(h.app().make.design.payload, Payload(Payload::Link{"http://bit.ly/second"}));
}

TEST(ScanCard, TheSidePanelButtonsOpenAndPasteAPicture) {
  AppHarness h;
  show_results(h, {});
  h.frame();
  ImGuiWindow* side = window_named("##side");
  ASSERT_NE(side, nullptr);
  // The two buttons take their ids from this card inside the side window, as the card buttons do
  // from theirs.
  const ImGuiID card = ImHashStr("scan-input", 0, side->ID);

  Design design;
  design.payload = Payload::Link{"https://example.com/opened"};
  const auto generated = core::generate(design, 300);
  ASSERT_TRUE(generated.has_value());
  const auto path = h.scratch("opened.png");
  testing::write_bytes(path, core::encode_png(generated->image));
  // The answer to the file dialog has to be queued before the click, because the click asks for
  // it.
  h.platform.open_answers.push_back(path);
  const std::optional<ImVec2> open = find_item(h, side, ImHashStr("###open-picture", 0, card));
  ASSERT_TRUE(open.has_value());
  h.click(*open);
  ASSERT_EQ(h.app().scan.scan_results.size(), 1u);
  EXPECT_EQ(h.app().scan.scan_results[0].text, "https://example.com/opened");

  // The blank picture comes after a successful scan, so the checks below also show that a scan
  // without a code removes the old results.
  h.platform.clipboard = RgbaBitmap{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 255)};
  const std::optional<ImVec2> paste = find_item(h, side, ImHashStr("###paste-picture", 0, card));
  ASSERT_TRUE(paste.has_value());
  h.click(*paste);
  EXPECT_TRUE(h.app().scan.scan_found_nothing);
  EXPECT_TRUE(h.app().scan.scan_results.empty());
}

TEST(ScanCard, EachLongTextScrollsInItsOwnAreaOfAtMost160Points) {
  std::string long_text;
  // With the last word added, each long text has 41 rows, far more than 160 points can hold, and
  // the two texts differ only in that word.
  for (int line = 0; line < 40; ++line) long_text += "line " + std::to_string(line) + "\n";
  AppHarness h;
  show_results(h, {inspect::inspect(long_text + "first"), inspect::inspect(long_text + "second"),
                   inspect::inspect("short")});
  // ImGui learns the size of a window's content while drawing it and uses it in the next frame, so
  // the scroll ranges are right only from the second frame.
  h.frame();
  h.frame();
  std::vector<ImGuiWindow*> areas;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    const std::string_view name = window->Name;
    // A child window's name holds its parents' names with slashes between them. The part after the
    // last slash is the window's own name, which keeps out the results area and other children.
    if (window->Active && name.starts_with("##central/##scan-results") &&
        name.substr(name.rfind('/') + 1).starts_with("##text-area"))
      areas.push_back(window);
  }
  ASSERT_EQ(areas.size(), 3u);
  // The height may exceed the cap by the thickness of one scrollbar.
  for (ImGuiWindow* area : areas) EXPECT_LE(area->Size.y, 160 + ImGui::GetStyle().ScrollbarSize);
  EXPECT_GT(areas[0]->ScrollMax.y, 0);
  EXPECT_EQ(areas[2]->ScrollMax.y, 0);  // four rows hold one line

  ImGuiIO& io = ImGui::GetIO();
  // ImGui sends the wheel to the window under the mouse, and a negative value scrolls down.
  io.MousePos = areas[0]->Rect().GetCenter();
  io.MouseWheel = -3;
  h.frame();
  io.MouseWheel = 0;
  h.frame();
  EXPECT_GT(areas[0]->Scroll.y, 0);
  // The second text is just as long and could scroll too, so staying at 0 shows that the areas do
  // not share a position.
  EXPECT_EQ(areas[1]->Scroll.y, 0);
}

}  // namespace
}  // namespace quillfen
