#pragma once
// The sentence shown for one warning sign of a link, in the UI language; used by the Scan tab's
// result cards and by the Make tab's preview.
#include <string>
#include <string_view>

#include "i18n.hpp"
#include "inspect.hpp"

namespace quillfen::app::scan {

// The name a brand is known by ("paypal" -> "PayPal"); an unknown key with its first ASCII
// letter upper-cased.
std::string brand_display_name(std::string_view brand_key);
std::string warning_text(Lang lang, const LinkWarning& warning);

}  // namespace quillfen::app::scan
