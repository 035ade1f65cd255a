#include "batch.hpp"
#include "text.hpp"

namespace quillfen::batch {
namespace {

// UTF-16 after its byte-order mark, as UTF-8. A surrogate without its partner and a last odd
// byte each become U+FFFD.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size() / 2 * 3);
  const auto unit_at = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(big_endian ? first << 8 | second : second << 8 | first);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = unit_at(i);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit_at(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        text::append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    text::append_utf8(out, unit >= 0xD800 && unit <= 0xDFFF ? char32_t{0xFFFD} : unit);
  }
  if (i < bytes.size()) text::append_utf8(out, 0xFFFD);
  return out;
}

}  // namespace

std::string table_text(std::string_view bytes) {
  // The mark itself is kept, as U+FEFF, like the mark of a UTF-8 file: the reader skips it.
  if (bytes.starts_with("\xFF\xFE")) return utf16_to_utf8(bytes, false);
  if (bytes.starts_with("\xFE\xFF")) return utf16_to_utf8(bytes, true);
  return text::lossy_utf8(bytes, text::Repair::EachLeadAndTail);
}

}  // namespace quillfen::batch
