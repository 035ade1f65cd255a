#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "inspect/content_lines.hpp"
#include "text.hpp"

namespace quillfen::inspect::detail {
namespace {

std::string joined_with_blanks(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : " ") + parts[i];
  return text;
}

}  // namespace

Payload read_contact(std::string_view t) {
  const ContentLines lines(t);
  Payload::Contact contact;
  const std::vector<std::string> n = lines.get_parts("N");
  const auto n_part = [&](std::size_t i) { return i < n.size() ? n[i] : std::string(); };
  contact.name = lines.get("FN");
  if (contact.name.empty()) contact.name = std::string(trim(n_part(1) + " " + n_part(0)));
  contact.org = std::string(trim(joined_with_blanks(lines.get_parts("ORG"))));
  // An organisation's card names nobody in N and the organisation in FN: it has no person's
  // name (and the encoder writes such a card for a contact with only an organisation).
  const bool nobody =
      std::all_of(n.begin(), n.end(), [](const std::string& part) { return trim(part).empty(); });
  if (nobody && !contact.org.empty() && contact.name == contact.org) contact.name.clear();
  contact.title = lines.get("TITLE");
  if (const ContentLines::Line* tel = lines.find("TEL")) {
    contact.phone = std::string(trim(ContentLines::decoded(*tel, tel->value)));
    // vCard 4.0 writes the number as a tel: link.
    const std::optional<std::string> type = parameter(tel->parameters, "VALUE");
    if (type && text::ascii_upper(*type) == "URI" &&
        text::starts_with_ignoring_case(contact.phone, "tel:")) {
      contact.phone = std::string(trim(std::string_view(contact.phone).substr(4)));
    }
  }
  contact.email = lines.get("EMAIL");
  contact.website = lines.get("URL");
  contact.note = lines.get("NOTE");
  for (const std::string& part : lines.get_parts("ADR")) {
    if (trim(part).empty()) continue;
    if (!contact.address.empty()) contact.address += ", ";
    contact.address += part;
  }
  return contact;
}

}  // namespace quillfen::inspect::detail
