/*
 * Turns one link warning into the sentence shown for it. The warning's ordinal picks a text key
 * from a table, i18n supplies the text in the UI language, and the kind decides whether advice is
 * appended or a brand name filled in. Nothing is kept between calls.
 */
#include "app/scan/warning_text.hpp"

#include <iterator>

namespace quillfen::app::scan {
namespace {

struct BrandName {
  std::string_view key;
  std::string_view display;
};

// Brands whose written name is not simply the key with a capital first letter.
constexpr BrandName BRAND_NAMES[] = {
    {"irs", "IRS"},
    {"usps", "USPS"},
    {"fedex", "FedEx"},
    {"paypal", "PayPal"},
    {"cashapp", "Cash App"},
    {"wellsfargo", "Wells Fargo"},
    {"bankofamerica", "Bank of America"},
};

// Text key of each warning, by ordinal.
constexpr TextKey WARNING_KEYS[] = {
    TextKey::NotSecure,     TextKey::BareNumberAddress, TextKey::LookAlikeLetters,
    TextKey::ShortLink,     TextKey::DynamicQrService,  TextKey::AtSignTrick,
    TextKey::MentionsBrand, TextKey::DownloadsProgram,  TextKey::NotANormalLink,
};

// The search resumes behind each match in the source, so inserted text is not searched again.
// `from` must not be empty, or `start` would never move.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos;
       at = text.find(from, start)) {
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace

std::string brand_display_name(std::string_view brand_key) {
  for (const BrandName& brand : BRAND_NAMES) {
    if (brand.key == brand_key) return std::string(brand.display);
  }
  std::string name(brand_key);
  // ASCII only: "chase" gives "Chase", while a key starting with a digit stays as it is.
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

std::string warning_text(Lang lang, const LinkWarning& warning) {
  const std::size_t ordinal = warning.ordinal();
  // An ordinal past the table gives an empty string instead of a read beyond its end.
  if (ordinal >= std::size(WARNING_KEYS)) return {};
  const std::string_view text = i18n::text(lang, WARNING_KEYS[ordinal]);
  switch (warning.kind) {
    case LinkWarning::Kind::DynamicService:
      return std::string(text) + " " + std::string(i18n::text(lang, TextKey::HowToReplace));
    case LinkWarning::Kind::BrandLookAlike:
      return replace_all(text, "{brand}", brand_display_name(warning.brand));
    default:
      return std::string(text);
  }
}

}  // namespace quillfen::app::scan
