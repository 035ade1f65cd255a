#pragma once
// Text as the program handles it: UTF-8 read one scalar value at a time, checked and repaired,
// trimmed of Unicode white space, and the few Unicode classes the readers need (letters and
// numbers, lower case, invisible format characters). ASCII classes and case are in ascii.hpp.
#include <cstddef>
#include <string>
#include <string_view>

#include "text/ascii.hpp"

namespace quillfen::text {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

// A byte that can only continue a sequence, never start one.
constexpr bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at the start of the text (no overlong forms,
// surrogates or values past U+10FFFF), or 0 when it does not start with one.
std::size_t sequence_length(std::string_view text);

// The scalar value starting at text[position], advancing position past it. A malformed
// sequence counts as one character (U+FFFD) one byte long, so no input is ever skipped.
char32_t next_scalar(std::string_view text, std::size_t& position);
// Every scalar value of the text, read as next_scalar reads them.
std::u32string decode_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t character);
// UTF-16 as UTF-8; a surrogate without its partner becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view units);
// Windows-1252 bytes as UTF-8, by the WHATWG table: the five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same value.
std::string windows1252_to_utf8(std::string_view bytes);

bool is_valid_utf8(std::string_view text);

// How lossy_utf8 replaces what is not UTF-8.
enum class Repair {
  // One U+FFFD for each byte that is not part of a well-formed sequence.
  EachByte,
  // One U+FFFD for a malformed byte; a lead byte from 0xC2 up takes the continuation bytes
  // that follow it, up to three, into its one U+FFFD.
  EachLeadAndTail,
};
// The bytes as UTF-8, what is not well-formed replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes, Repair repair);

// Number of scalar values, malformed bytes counted one each.
std::size_t count_scalars(std::string_view text);
// The first `count` scalar values of the text, as the original bytes.
std::string_view first_scalars(std::string_view text, std::size_t count);

// Unicode White_Space.
bool is_white_space(char32_t character);
bool has_white_space(std::string_view text);
// Text without leading and trailing white space (an empty view at the start when there is
// nothing else).
std::string_view trim(std::string_view text);

// ASCII case-insensitive prefix test.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

// A letter or a number of any script.
bool is_alphanumeric(char32_t character);
// Full lower-case mapping of UTF-8 text (İ becomes i and a combining dot); malformed bytes
// are kept as they are.
std::string to_lower(std::string_view text);

// Characters that show nothing but can reorder or hide what is shown: the bidi marks,
// embeddings, overrides and isolates, zero-width space and joiners, word joiner, and U+FEFF.
bool is_invisible_format(char32_t character);
bool has_invisible_format(std::string_view text);
// The text after its leading invisible format characters and white space; the text itself
// when it starts with neither.
std::string_view skip_invisible_prefix(std::string_view text);

}  // namespace quillfen::text
