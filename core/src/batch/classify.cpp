#include <algorithm>

#include "batch.hpp"
#include "inspect.hpp"
#include "records.hpp"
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

namespace {

enum class CellKind { CodeText, Email, Link, Phone, Text };

// The rules in their order, on a trimmed cell, without building the payload: a table without a
// header asks this of two cells in every row.
CellKind kind_of_cell(std::string_view t) {
  using text::starts_with_ignoring_case;
  if (starts_with_ignoring_case(t, "WIFI:") || starts_with_ignoring_case(t, "BEGIN:"))
    return CellKind::CodeText;

  const bool has_blank = t.find(' ') != std::string_view::npos;
  const std::size_t first_at = t.find('@');
  if (!has_blank && t.find('@', 1) != std::string_view::npos &&
      t.find('.', first_at + 1) != std::string_view::npos) {
    return CellKind::Email;
  }

  if (starts_with_ignoring_case(t, "http://") || starts_with_ignoring_case(t, "https://")) {
    return CellKind::Link;
  }
  if (!has_blank && first_at == std::string_view::npos && t.find('.') != std::string_view::npos) {
    const std::string_view host = t.substr(0, std::min(t.find('/'), t.size()));
    const std::string_view last_piece = host.substr(std::min(host.rfind('.') + 1, host.size()));
    // A bare domain ends in letters; a version number or a price does not.
    if (letters_only(last_piece)) return CellKind::Link;
  }

  // The characters first: that test mostly ends at the first letter of a long cell.
  const bool phone_characters = std::all_of(t.begin(), t.end(), [](char c) {
    return text::is_ascii_digit(c) || std::string_view(" +-().").find(c) != std::string_view::npos;
  });
  if (phone_characters && std::count_if(t.begin(), t.end(), text::is_ascii_digit) >= 7)
    return CellKind::Phone;
  return CellKind::Text;
}

}  // namespace

Payload classify_cell(std::string_view cell) {
  const std::string_view t = text::trim(cell);
  std::string text(t);
  switch (kind_of_cell(t)) {
    case CellKind::CodeText:
      // A whole symbol text is taken only when encoding it again gives the very same text, so
      // a cell is never silently changed into another code. A cell longer than any symbol text
      // cannot be one.
      if (t.size() <= payload::MAX_SYMBOL_TEXT_BYTES) {
        if (std::optional<Payload> parsed = inspect::inspect(t).payload) {
          if (const auto encoded = payload::encode(*parsed); encoded && *encoded == t)
            return *parsed;
        }
      }
      return Payload::Text{std::move(text)};
    case CellKind::Email:
      return Payload::Email{std::move(text), "", ""};
    case CellKind::Link:
      return Payload::Link{std::move(text)};
    case CellKind::Phone:
      return Payload::Phone{std::move(text)};
    case CellKind::Text:
      break;
  }
  return Payload::Text{std::move(text)};
}

bool classifies_as_address(std::string_view cell) {
  const std::string_view t = text::trim(cell);
  switch (kind_of_cell(t)) {
    case CellKind::Email:
    case CellKind::Link:
    case CellKind::Phone:
      return true;
    case CellKind::CodeText: {
      const PayloadKind kind = classify_cell(t).kind();
      return kind == PayloadKind::Link || kind == PayloadKind::Email || kind == PayloadKind::Phone;
    }
    case CellKind::Text:
      break;
  }
  return false;
}

}  // namespace quillfen::batch
