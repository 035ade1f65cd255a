#pragma once
// Host names of the public pages that payment and location codes link to. The payload encoder
// writes them, the payment-handle clean-up strips them, and the link reader recognises them, so
// all three read the same table. Chosen in December 2026: each service's ordinary public host.
// They carry no leading "www." because readers strip that before comparing.
#include <string_view>

namespace quillfen::payload::hosts {

inline constexpr std::string_view paypal_short = "paypal.me";  // paypal.me/<name>
inline constexpr std::string_view paypal_main = "paypal.com";  // paypal.com/paypalme/<name>
inline constexpr std::string_view venmo = "venmo.com";         // venmo.com/u/<name>
inline constexpr std::string_view venmo_account =
    "account.venmo.com";                                    // account.venmo.com/u/<name>
inline constexpr std::string_view cash_app = "cash.app";    // cash.app/$<name>
inline constexpr std::string_view maps = "www.google.com";  // /maps/search/?api=1&query=

}  // namespace quillfen::payload::hosts
