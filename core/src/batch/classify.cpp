#include <algorithm>

#include "batch.hpp"
#include "inspect.hpp"
#include "text.hpp"

namespace quillfen::batch {

std::optional<std::size_t> find_code_text(std::string_view text) {
  // Both words end in a colon: look only where there is one, and at what comes before it. The
  // first colon that ends either word gives the earliest start, as the two cannot overlap.
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
       colon = text.find(':', colon + 1)) {
    for (const std::string_view word : {std::string_view("begin:"), std::string_view("wifi:")}) {
      const std::size_t length = word.size();
      if (colon + 1 >= length &&
          text::starts_with_ignoring_case(text.substr(colon + 1 - length), word)) {
        return colon + 1 - length;
      }
    }
  }
  return std::nullopt;
}

bool letters_only(std::string_view text) {
  return text.size() >= 2 && std::all_of(text.begin(), text.end(), text::is_ascii_letter);
}

Payload classify_cell(std::string_view cell) {
  using text::starts_with_ignoring_case;
  const std::string_view t = text::trim(cell);
  const std::string text(t);

  // A whole symbol text is taken only when encoding it again gives the very same text, so a
  // cell is never silently changed into another code.
  if (starts_with_ignoring_case(t, "WIFI:") || starts_with_ignoring_case(t, "BEGIN:")) {
    // A cell longer than any symbol text cannot be one.
    if (t.size() > payload::MAX_SYMBOL_TEXT_BYTES) return Payload::Text{text};
    if (std::optional<Payload> parsed = inspect::inspect(t).payload) {
      if (const auto encoded = payload::encode(*parsed); encoded && *encoded == t) return *parsed;
    }
    return Payload::Text{text};
  }

  const bool has_blank = t.find(' ') != std::string_view::npos;
  const std::size_t first_at = t.find('@');
  if (!has_blank && t.find('@', 1) != std::string_view::npos &&
      t.find('.', first_at + 1) != std::string_view::npos) {
    return Payload::Email{text, "", ""};
  }

  if (starts_with_ignoring_case(t, "http://") || starts_with_ignoring_case(t, "https://")) {
    return Payload::Link{text};
  }
  if (!has_blank && first_at == std::string_view::npos && t.find('.') != std::string_view::npos) {
    const std::string_view host = t.substr(0, std::min(t.find('/'), t.size()));
    const std::string_view last_piece = host.substr(std::min(host.rfind('.') + 1, host.size()));
    // A bare domain ends in letters; a version number or a price does not.
    if (letters_only(last_piece)) return Payload::Link{text};
  }

  const std::size_t digits = std::count_if(t.begin(), t.end(), text::is_ascii_digit);
  const bool phone_characters = std::all_of(t.begin(), t.end(), [](char c) {
    return text::is_ascii_digit(c) || std::string_view(" +-().").find(c) != std::string_view::npos;
  });
  if (digits >= 7 && phone_characters) return Payload::Phone{text};

  return Payload::Text{text};
}

}  // namespace quillfen::batch
