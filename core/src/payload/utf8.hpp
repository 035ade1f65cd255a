#pragma once
// Reading UTF-8 one scalar value at a time, for the rules that count or test characters.
#include <cstddef>
#include <string_view>

#include "text/ascii.hpp"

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

using text::ascii_lower;
using text::is_ascii_digit;
using text::is_ascii_letter;

// ASCII case-insensitive prefix test.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

}  // namespace quillfen::payload::detail
