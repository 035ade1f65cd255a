/*
 * Checks the short text that payload::label gives for a payload, with rows for the different kinds
 * and for their fallbacks when a field is blank. One loop compares the results and names the
 * failing row.
 */
#include <gtest/gtest.h>

#include "payload.hpp"
#include "payload/hosts.hpp"

namespace quillfen {
namespace {

TEST(PayloadLabel, PerKind) {
  // Forty characters in eighty bytes: the limit on text labels must count characters, and cutting
  // by bytes would give half of this.
  const std::string forty_accents = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "\xC3\xA9";
    return text;
  }();
  const struct {
    std::string name;
    Payload payload;
    std::string out;
  } cases[] = {
      {"https", Payload::Link{" https://example.com/menu// "}, "example.com/menu"},
      {"http", Payload::Review{"http://example.com/"}, "example.com"},
      {"scheme case kept", Payload::Link{"HTTPS://example.com"}, "HTTPS://example.com"},
      {"https only once", Payload::Link{"https://http://x"}, "http://x"},
      {"bare", Payload::Link{"example.com"}, "example.com"},
      {"wifi as typed", Payload::Wifi{" Cafe "}, " Cafe "},
      {"email as typed", Payload::Email{" a@b.co"}, " a@b.co"},
      {"phone as typed", Payload::Phone{"+1 (555)"}, "+1 (555)"},
      {"sms number", Payload::Sms{"555", "hello"}, "555"},
      {"contact name", Payload::Contact{.name = " Ann ", .org = "Org"}, " Ann "},
      {"contact org", Payload::Contact{.name = "  ", .org = " Org"}, " Org"},
      {"contact nothing", Payload::Contact{}, ""},
      {"text short", Payload::Text{" hi "}, " hi "},
      {"text 40 characters", Payload::Text{forty_accents + "more"}, forty_accents},
      {"event", Payload::Event{" Open day ", "", " 2026-12-20 "}, "Open day (2026-12-20)"},
      {"event without date", Payload::Event{" Open day ", "", " "}, " Open day "},
      {"location address", Payload::Location{" Paris ", "1", "2"}, " Paris "},
      {"location coordinates", Payload::Location{" ", " 48.85 ", "2.35 "}, "48.85, 2.35"},
      {"location nothing", Payload::Location{}, ", "},
      {"payment", Payload::Payment{PaymentApp::CashApp, "$Shop"}, "Cash App Shop"},
      {"payment refused", Payload::Payment{PaymentApp::Venmo, "two words"}, "Venmo "},
      {"payment link",
       Payload::Payment{PaymentApp::PayPal, std::string(payload::hosts::paypal_short) + "/Shop"},
       "PayPal Shop"},
  };
  for (const auto& c : cases) EXPECT_EQ(payload::label(c.payload), c.out) << c.name;
}

}  // namespace
}  // namespace quillfen
