#pragma once
// Reading UTF-8 one scalar value at a time, for the rules that count or test characters.
#include <cstddef>
#include <string_view>

namespace quillfen::payload::detail {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

// The scalar value starting at text[position], advancing position past it. A malformed
// sequence counts as one character (U+FFFD) one byte long, so no input is ever skipped.
char32_t next_scalar(std::string_view text, std::size_t& position);

// Number of scalar values, malformed bytes counted one each.
std::size_t count_scalars(std::string_view text);

// The first `count` scalar values of the text, as the original bytes.
std::string_view first_scalars(std::string_view text, std::size_t count);

bool has_white_space(std::string_view text);

inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII case-insensitive prefix test.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

}  // namespace quillfen::payload::detail
