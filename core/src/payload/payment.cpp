// Payment-page handles and amounts.
#include "payload.hpp"
#include "payload/hosts.hpp"
#include "text.hpp"

namespace quillfen::payload {

// For " $1,234.5" trimming and stripping leave "1234.5", which splits into 1234 and 5, becomes
// 123450 cents and comes back as "1234.50".
std::optional<std::string> normalize_amount(std::string_view text) {
  std::string_view trimmed = trim(text);
  while (trimmed.starts_with('$')) trimmed.remove_prefix(1);
  std::string amount;
  for (const char c : trimmed) {
    // Commas are dropped wherever they stand, so "1,2,3" reads as 123.
    if (c != ',') amount += c;
  }
  if (amount.empty()) return std::nullopt;
  for (const char c : amount) {
    if (!text::is_ascii_digit(c) && c != '.') return std::nullopt;
  }
  const std::size_t dot = amount.find('.');
  // Without a dot, substr(0, npos) takes the whole text.
  const std::string_view whole = std::string_view(amount).substr(0, dot);
  const std::string_view fraction =
      dot == std::string::npos ? std::string_view{} : std::string_view(amount).substr(dot + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // A second dot ends up in the fraction: "1.2." gives "2.", which passes the length test but not
  // the search.
  if (fraction.size() > 2 || fraction.find('.') != std::string_view::npos) return std::nullopt;
  // Seven digits, leading zeros included, cap the sum at 999999999 cents, far from overflowing.
  if (whole.size() > 7) return std::nullopt;
  std::uint64_t cents = 0;
  for (const char c : whole) cents = cents * 10 + static_cast<std::uint64_t>(c - '0');
  // Missing fraction digits count as zero, so ".5" gives 50 cents and "5" gives 500.
  for (std::size_t i = 0; i < 2; ++i) {
    cents = cents * 10 + (i < fraction.size() ? static_cast<std::uint64_t>(fraction[i] - '0') : 0);
  }
  if (cents == 0) return std::nullopt;
  return format_cents(cents);
}

// Writes the two cent digits one by one to keep a leading zero: 1205 becomes "12.05".
std::string format_cents(std::uint64_t cents) {
  std::string text = std::to_string(cents / 100);
  const std::uint64_t rest = cents % 100;
  text += '.';
  text += static_cast<char>('0' + rest / 10);
  text += static_cast<char>('0' + rest % 10);
  return text;
}

std::optional<std::string> normalize_handle(PaymentApp app, std::string_view text) {
  std::string_view handle = trim(text);
  // These strings must be named locals, because prefixes holds views into them.
  const std::string paypal_short = std::string(hosts::paypal_short) + "/";
  const std::string paypal_main = std::string(hosts::paypal_main) + "/paypalme/";
  const std::string venmo_user = std::string(hosts::venmo) + "/u/";
  const std::string venmo = std::string(hosts::venmo) + "/";
  const std::string cash_app = std::string(hosts::cash_app) + "/";
  const std::string venmo_account = std::string(hosts::venmo_account) + "/u/";
  // Each at most once, in this order, so a pasted page link reduces to the bare name.
  const std::string_view prefixes[] = {"https://", "http://", "www.",   paypal_short, paypal_main,
                                       venmo_user, venmo,     cash_app, venmo_account};
  // The longer "/u/" form comes before the bare Venmo host; the other way round, "u/" would stay
  // and its slash fail the character test below.
  for (const std::string_view prefix : prefixes) {
    if (text::starts_with_ignoring_case(handle, prefix)) handle.remove_prefix(prefix.size());
  }
  while (handle.starts_with('@') || handle.starts_with('$')) handle.remove_prefix(1);
  while (handle.ends_with('/')) handle.remove_suffix(1);
  // The limit applies to the bare name, after prefixes, signs and trailing slashes are gone.
  const std::size_t limit = app == PaymentApp::Venmo ? 30 : 20;
  if (handle.empty() || handle.size() > limit) return std::nullopt;
  for (const char c : handle) {
    if (!text::is_ascii_letter(c) && !text::is_ascii_digit(c) && c != '-' && c != '_')
      return std::nullopt;
  }
  return std::string(handle);
}

std::string_view app_display_name(PaymentApp app) {
  switch (app) {
    case PaymentApp::PayPal:
      return "PayPal";
    case PaymentApp::Venmo:
      return "Venmo";
    case PaymentApp::CashApp:
      return "Cash App";
  }
  return "PayPal";
}

}  // namespace quillfen::payload
