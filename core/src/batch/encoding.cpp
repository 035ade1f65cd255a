#include "batch.hpp"
#include "text.hpp"

namespace quillfen::batch {
namespace {

// UTF-16 after its byte-order mark, as UTF-8. A surrogate without its partner and a last odd
// byte each become U+FFFD.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first);
  }
  std::string out = text::utf16_to_utf8(units);
  if (bytes.size() % 2 != 0) text::append_utf8(out, text::REPLACEMENT);
  return out;
}

}  // namespace

std::string table_text(std::string_view bytes) {
  // The mark itself is kept, as U+FEFF, like the mark of a UTF-8 file: the reader skips it.
  if (bytes.starts_with("\xFF\xFE")) return utf16_to_utf8(bytes, false);
  if (bytes.starts_with("\xFE\xFF")) return utf16_to_utf8(bytes, true);
  // A UTF-8 mark says what the file is, even with a damaged byte in it. Without one, text that
  // is not UTF-8 is in the Windows code page of the spreadsheet that wrote it.
  if (text::is_valid_utf8(bytes) || bytes.starts_with("\xEF\xBB\xBF"))
    return text::lossy_utf8(bytes, text::Repair::EachLeadAndTail);
  return text::windows1252_to_utf8(bytes);
}

}  // namespace quillfen::batch
