#pragma once
// Values of old (vCard 2.1) phone exports, written as quoted-printable bytes of a character set.
#include <string>
#include <string_view>

namespace quillfen::inspect::detail {

// "=XX" is the byte XX, and the bytes are read in the character set (its name in any letter
// case): ISO-8859-1, Latin-1 and windows-1252 as windows-1252 (what such exports mean by
// Latin-1); UTF-8, no name and every other name as UTF-8. Invalid sequences become U+FFFD; an
// '=' before anything but two hexadecimal digits stays.
std::string decode_quoted_printable(std::string_view value, std::string_view charset);

}  // namespace quillfen::inspect::detail
