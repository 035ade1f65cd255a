// The Print tab's plain rules: detail lines from the details box, the default texts made from
// the payload in the UI language, and the code side of each layout.
#include <gtest/gtest.h>

#include "app/print/print_tab.hpp"
#include "app_harness.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;
using testing::text;

// A line survives only if it has something other than white space, but a surviving line keeps its
// own spaces: "  a  " stays five characters long. Each expected list also fixes the order, which
// is that of the box.
TEST(AppPrintTexts, DetailLinesDropBlankLinesAndKeepTheOthersAsTyped) {
  struct Case {
    std::string box;
    std::vector<std::string> lines;
  };
  // The empty box and the box holding only line breaks both give an empty list, not a list with
  // one empty line. In the third case the line " \t \r" loses its CR and is then blank, so two
  // lines remain.
  const Case cases[] = {
      {"", {}},
      {"\n\n", {}},
      {"  a  \n\n \t \r\nlast", {"  a  ", "last"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      // Only a CR right before the LF goes; one elsewhere is part of the line.
      {"a\rb\nc\r", {"a\rb", "c\r"}},
      {"\xC2\xA0\n x", {" x"}},  // a no-break space alone is blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    EXPECT_EQ(app::detail_lines(c.box), c.lines);
  }
}

// Besides the texts themselves, this checks what a fill must leave alone: the footer, the layout
// and the edited flag.
TEST(AppPrintTexts, DefaultTextsFollowThePayloadKind) {
  struct Case {
    Payload payload;
    TextKey headline;
    std::string details;
  };
  // Empty parts take their line with them, so no label or gap is left behind: a WPA network
  // without a password gives one line, and so does an open network even though a password is
  // stored. Event and location parts are trimmed before they are joined, as " 18:30 " becomes
  // "2026-05-01 18:30". Kinds without lines of their own expect the payload's label.
  const Case cases[] = {
      {Payload::Wifi{"Cafe", "secret12", WifiSecurity::Wpa}, TextKey::FreeWifiScanToJoin,
       "Network: Cafe\nPassword: secret12"},
      {Payload::Wifi{"Cafe", "", WifiSecurity::Wpa}, TextKey::FreeWifiScanToJoin, "Network: Cafe"},
      {Payload::Wifi{"Cafe", "secret12", WifiSecurity::Open}, TextKey::FreeWifiScanToJoin,
       "Network: Cafe"},
      {Payload::Contact{"Ada Lovelace", "Engines Ltd"}, TextKey::SaveOurContact,
       "Ada Lovelace\nEngines Ltd"},
      {Payload::Contact{"", "Engines Ltd"}, TextKey::SaveOurContact, "Engines Ltd"},
      {Payload::Contact{}, TextKey::SaveOurContact, ""},
      {Payload::Text{"hello"}, TextKey::ScanMe, ""},
      {Payload::Event{" Fair ", " Hall 2 ", "2026-05-01", " 18:30 "}, TextKey::AddToCalendar,
       "Fair\n2026-05-01 18:30\nHall 2"},
      {Payload::Event{"", "", " 2026-05-01 "}, TextKey::AddToCalendar, "2026-05-01"},
      {Payload::Location{"  1 Main St  "}, TextKey::FindUsOnMap, "1 Main St"},
      {Payload::Link{"https://example.com/menu"}, TextKey::ScanMe,
       payload::label(Payload::Link{"https://example.com/menu"})},
      {Payload::Review{"https://example.com/r"}, TextKey::LeaveUsAReview,
       payload::label(Payload::Review{"https://example.com/r"})},
      {Payload::Email{"a@example.com"}, TextKey::EmailUs,
       payload::label(Payload::Email{"a@example.com"})},
      {Payload::Phone{"+1 555 0100"}, TextKey::CallUs,
       payload::label(Payload::Phone{"+1 555 0100"})},
      {Payload::Sms{"+1 555 0100"}, TextKey::TextUs, payload::label(Payload::Sms{"+1 555 0100"})},
      {Payload::Payment{PaymentApp::Venmo, "cafe"}, TextKey::ScanToPay,
       payload::label(Payload::Payment{PaymentApp::Venmo, "cafe"})},
  };
  // One App serves all the cases, so each fill must fully replace the texts of the case before;
  // the empty contact would otherwise still show "Engines Ltd".
  AppHarness h;
  App& app = h.app();
  app.ui_lang = Lang::En;
  // Set once before the loop and checked after every fill, so a fill that resets the options as a
  // whole fails at the first case.
  app.print.print_options.footer = "kept";
  app.print.print_options.layout = PrintTemplate::Cards;
  for (const Case& c : cases) {
    SCOPED_TRACE(payload::label(c.payload));
    app.make.design.payload = c.payload;
    app.fill_print_texts();
    EXPECT_EQ(app.print.print_options.headline, text(Lang::En, c.headline));
    EXPECT_EQ(app.print.details_text, c.details);
    // The box text and the printed lines are two copies of the same details and must agree after a
    // fill.
    EXPECT_EQ(app.print.print_options.details, app::detail_lines(c.details));
    EXPECT_EQ(app.print.print_options.footer, "kept");
    EXPECT_EQ(app.print.print_options.layout, PrintTemplate::Cards);
    EXPECT_FALSE(app.print.print_texts_edited);
  }
}

// The payload stays the same while the language changes, so a headline or label kept from the
// previous language shows up as a mismatch. The network name and password are never translated.
TEST(AppPrintTexts, DefaultTextsAreInTheUiLanguage) {
  AppHarness h;
  App& app = h.app();
  app.make.design.payload = Payload::Wifi{"Cafe", "secret12", WifiSecurity::Wpa};
  for (Lang lang : {Lang::En, Lang::Es, Lang::Fr, Lang::Pt, Lang::De}) {
    app.ui_lang = lang;
    app.fill_print_texts();
    EXPECT_EQ(app.print.print_options.headline, text(lang, TextKey::FreeWifiScanToJoin));
    EXPECT_EQ(app.print.print_options.details,
              (std::vector<std::string>{text(lang, TextKey::Network) + ": Cafe",
                                        text(lang, TextKey::Password) + ": secret12"}));
  }
}

TEST(AppPrintTexts, RenderSheetGivesOnePageOfThePaperOrNoneForABrokenDesign) {
  AppHarness h;
  App& app = h.app();
  app.make.design.payload = Payload::Link{"https://example.com"};
  for (Paper paper : {Paper::Letter, Paper::A4}) {
    app.print.print_options.paper = paper;
    const auto pages = app.render_sheet();
    ASSERT_TRUE(pages.has_value());
    // The size is asserted before front() is used, since front() on an empty list is undefined.
    ASSERT_EQ(pages->size(), 1u);
    const print::PageSize size = print::page_size(paper);
    EXPECT_EQ(pages->front().width, static_cast<std::uint32_t>(size.width));
    EXPECT_EQ(pages->front().height, static_cast<std::uint32_t>(size.height));
  }
  // An empty link makes no code, and the sheet is then refused as a whole instead of coming back
  // as a page without one.
  app.make.design.payload = Payload::Link{""};
  EXPECT_FALSE(app.render_sheet().has_value());
}

}  // namespace
}  // namespace quillfen
