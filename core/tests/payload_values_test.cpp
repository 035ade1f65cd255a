/*
 * Checks how typed dates, times, amounts and payment handles are turned into values, and how dates
 * and cents are written back as text. The parsers return an optional, so each row holds either the
 * exact value or nullopt for a refusal. The last test ties enum values to their names and goes
 * through the payload kinds by number, which makes it sensitive to the order of those enums.
 */
#include <gtest/gtest.h>

#include "payload.hpp"
#include "payload/hosts.hpp"

namespace quillfen {
namespace {

TEST(PayloadParseDate, FormsAndCalendar) {
  // Either separator works, even mixed, and each number may lack its leading zero or carry a plus.
  // Years run from 1900 to 2200. February 29 exists in 2000 but not in 2100, as a century year
  // must divide by 400. The twenty-digit day has to be refused rather than wrap round to a small
  // number.
  const struct {
    std::string_view in;
    std::optional<Date> out;
  } cases[] = {
      {"2026-12-20", Date{2026, 12, 20}},
      {" 2026/1/5 ", Date{2026, 1, 5}},
      {"2026/01-05", Date{2026, 1, 5}},
      {"+2026-+1-+5", Date{2026, 1, 5}},
      {"2028-02-29", Date{2028, 2, 29}},
      {"2000-02-29", Date{2000, 2, 29}},
      {"1900-01-01", Date{1900, 1, 1}},
      {"2200-12-31", Date{2200, 12, 31}},
      {"2026-02-29", std::nullopt},
      {"2100-02-29", std::nullopt},
      {"2026-04-31", std::nullopt},
      {"20261220", std::nullopt},
      {"1899-12-31", std::nullopt},
      {"2201-01-01", std::nullopt},
      {"2026-12-20-1", std::nullopt},
      {"2026-12", std::nullopt},
      {"2026--20", std::nullopt},
      {"2026-+-20", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-12-00", std::nullopt},
      {"2026-12-2a", std::nullopt},
      {"2026-12-99999999999999999999", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(payload::parse_date(c.in), c.out) << c.in;
}

TEST(PayloadParseTime, ClockAndHalfDayForms) {
  // With am or pm the hour must lie from 1 to 12, so "0am" and "13pm" fail. Twelve counts as zero
  // before pm adds 12: "12 am" is 0, "12 pm" is 12 and "7pm" is 19. Minutes may be left out, but
  // not after a colon.
  const struct {
    std::string_view in;
    std::optional<Time> out;
  } cases[] = {
      {"19:30", Time{19, 30}},   {"7:30 pm", Time{19, 30}}, {"7pm", Time{19, 0}},
      {" 7 PM ", Time{19, 0}},   {"0:05", Time{0, 5}},      {"19", Time{19, 0}},
      {"12 am", Time{0, 0}},     {"12 pm", Time{12, 0}},    {"12:30am", Time{0, 30}},
      {"1 : 05 Am", Time{1, 5}}, {"+7:+5", Time{7, 5}},     {"24:00", std::nullopt},
      {"12:60", std::nullopt},   {"13pm", std::nullopt},    {"0am", std::nullopt},
      {"7:", std::nullopt},      {":30", std::nullopt},     {"19:30:00", std::nullopt},
      {"pm", std::nullopt},      {"7.30", std::nullopt},    {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(payload::parse_time(c.in), c.out) << c.in;
}

TEST(PayloadFormat, DatesAndCents) {
  EXPECT_EQ(payload::format_date({2026, 12, 20}), "20261220");
  // Month and day are padded to two digits, which keeps the result eight characters long.
  EXPECT_EQ(payload::format_date({1900, 1, 5}), "19000105");
  EXPECT_EQ(payload::format_cents(1250), "12.50");
  // Both the whole part and the cents need their zeros: 7 is 0 whole units and 7 cents, hence
  // "0.07".
  EXPECT_EQ(payload::format_cents(7), "0.07");
  EXPECT_EQ(payload::format_cents(0), "0.00");
  EXPECT_EQ(payload::format_cents(999999999), "9999999.99");
}

TEST(PayloadNormalizeAmount, Forms) {
  // Leading dollar signs and commas are dropped, and the result has two decimals. Up to seven
  // whole digits pass, so 9999999.99 is accepted and 12345678 is not. Zero is refused in either
  // spelling, and a third decimal is refused rather than rounded.
  const struct {
    std::string_view in;
    std::optional<std::string> out;
  } cases[] = {
      {"12.5", "12.50"},
      {"$1,234", "1234.00"},
      {".5", "0.50"},
      {"7.", "7.00"},
      {"$$5", "5.00"},
      {" 0.07 ", "0.07"},
      {"9999999.99", "9999999.99"},
      {"0012", "12.00"},
      {"0", std::nullopt},
      {"0.00", std::nullopt},
      {"1.234", std::nullopt},
      {"12345678", std::nullopt},
      {"1.2.3", std::nullopt},
      {"12 50", std::nullopt},
      {"$", std::nullopt},
      {".", std::nullopt},
      {"5$", std::nullopt},
      {"-5", std::nullopt},
      {"\xEF\xBC\x95", std::nullopt},  // full-width digit
  };
  for (const auto& c : cases) EXPECT_EQ(payload::normalize_amount(c.in), c.out) << c.in;
}

TEST(PayloadNormalizeHandle, PrefixesAndLimits) {
  // The links are built from the host constants, so the rows follow a change of host without being
  // edited.
  const std::string paypal_link = "https://" + std::string(payload::hosts::paypal_short) + "/Shop/";
  const std::string paypal_main =
      "HTTPS://WWW." + std::string(payload::hosts::paypal_main) + "/paypalme/Shop";
  const std::string venmo_link = "https://" + std::string(payload::hosts::venmo) + "/u/some-one/";
  const std::string venmo_bare = std::string(payload::hosts::venmo) + "/some-one";
  const std::string venmo_account = std::string(payload::hosts::venmo_account) + "/u/some-one";
  const std::string cash_link = "http://" + std::string(payload::hosts::cash_app) + "/$Shop";
  const struct {
    PaymentApp app;
    std::string in;
    std::optional<std::string> out;
  } cases[] = {
      {PaymentApp::PayPal, "@shop_1", "shop_1"},
      {PaymentApp::CashApp, "$Shop", "Shop"},
      {PaymentApp::CashApp, " @$@Shop// ", "Shop"},
      {PaymentApp::PayPal, paypal_link, "Shop"},
      {PaymentApp::PayPal, paypal_main, "Shop"},
      {PaymentApp::Venmo, venmo_link, "some-one"},
      {PaymentApp::Venmo, venmo_bare, "some-one"},
      {PaymentApp::Venmo, venmo_account, "some-one"},
      {PaymentApp::CashApp, cash_link, "Shop"},
      {PaymentApp::PayPal, "shop one", std::nullopt},
      {PaymentApp::PayPal, "@", std::nullopt},
      {PaymentApp::PayPal, "", std::nullopt},
      {PaymentApp::PayPal, "shop.one", std::nullopt},
      {PaymentApp::PayPal, "caf\xC3\xA9", std::nullopt},
      {PaymentApp::PayPal, "https://example.com/shop", std::nullopt},
      {PaymentApp::PayPal, std::string(20, 'a'), std::string(20, 'a')},
      {PaymentApp::PayPal, std::string(21, 'a'), std::nullopt},
      {PaymentApp::CashApp, std::string(21, 'a'), std::nullopt},
      {PaymentApp::Venmo, std::string(30, 'a'), std::string(30, 'a')},
      {PaymentApp::Venmo, std::string(31, 'a'), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(payload::normalize_handle(c.app, c.in), c.out) << c.in;
}

TEST(PayloadNames, ErrorsAppsAndEmptyKinds) {
  // The position in this list is the numeric value of the PayloadError, so a value inserted in the
  // enum needs its name at the same place. The loop runs over the names, hence a value added at
  // the end goes unchecked until its name is added.
  const std::string_view names[] = {
      "Empty",        "BadUrl",    "BadEmail", "BadPhone", "WifiPasswordTooShort",
      "WepKeyLength", "TooLong",   "BadDate",  "BadTime",  "EndBeforeStart",
      "BadLocation",  "BadHandle", "BadAmount"};
  for (std::size_t code = 0; code < std::size(names); ++code) {
    EXPECT_EQ(debug_name(static_cast<PayloadError>(code)), names[code]);
  }
  EXPECT_EQ(payload::app_display_name(PaymentApp::PayPal), "PayPal");
  EXPECT_EQ(payload::app_display_name(PaymentApp::Venmo), "Venmo");
  EXPECT_EQ(payload::app_display_name(PaymentApp::CashApp), "Cash App");
  // Each kind's empty payload must report that same kind and must be refused by encode, so that a
  // blank form yields no code.
  for (std::size_t kind = 0; kind < PAYLOAD_KIND_COUNT; ++kind) {
    const Payload empty = Payload::empty_of(static_cast<PayloadKind>(kind));
    EXPECT_EQ(static_cast<std::size_t>(empty.kind()), kind);
    EXPECT_FALSE(payload::encode(empty).has_value()) << kind;
  }
}

}  // namespace
}  // namespace quillfen
