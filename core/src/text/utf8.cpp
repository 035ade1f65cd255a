/*
 * Reads, checks, repairs and writes UTF-8. sequence_length alone decides what is well-formed, and
 * next_scalar, is_valid_utf8 and lossy_utf8 build on it. Decoding, counting and cutting go through
 * next_scalar, so they agree on where each character ends. A malformed byte still moves these
 * loops on by at least one, so they finish on any input.
 */
#include "text.hpp"

namespace quillfen::text {

std::size_t sequence_length(std::string_view text) {
  if (text.empty()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // 0xE0 0x9F would spell a value below 0x800, which has a shorter form; 0xED 0xA0 would begin
    // the surrogates at 0xD800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    // 0xF4 0x90 would begin at 0x110000, one past the last scalar value.
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Continuation bytes, 0xC0 and 0xC1 (which could only start overlong ASCII), and 0xF5 up.
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// position must be below text.size(), since the lead byte is read before any check.
char32_t next_scalar(std::string_view text, std::size_t& position) {
  // ASCII, most of every text, without the sequence checks.
  if (const auto lead = static_cast<unsigned char>(text[position]); lead < 0x80) {
    ++position;
    return lead;
  }
  const std::size_t length = sequence_length(text.substr(position));
  if (length == 0) {
    ++position;
    return REPLACEMENT;
  }
  // The lead byte's value bits: all 7 of ASCII, then 5, 4 and 3.
  static constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = static_cast<unsigned char>(text[position]) & lead_bits[length];
  for (std::size_t i = 1; i < length; ++i) {
    // Six bits per continuation byte: 0xE2 0x82 0xAC goes from 0x02 to 0x82 to 0x20AC.
    value = (value << 6) | (static_cast<unsigned char>(text[position + i]) & 0x3F);
  }
  position += length;
  return value;
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t position = 0; position < text.size();)
    out.push_back(next_scalar(text, position));
  return out;
}

// Does not check its argument: a surrogate would come out as three bytes that sequence_length
// rejects, so utf16_to_utf8 replaces lone ones first.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf16_to_utf8(std::u16string_view units) {
  std::string out;
  // One unit needs at most three bytes, and a pair makes four from two units, so this is always
  // enough.
  out.reserve(units.size() * 3);
  const auto is_high = [](char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  const auto is_low = [](char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (is_high(unit) && i + 1 < units.size() && is_low(units[i + 1])) {
      // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      append_utf8(out, unit >= 0xD800 && unit <= 0xDFFF ? REPLACEMENT : unit);
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = sequence_length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes, Repair repair) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t position = 0;
  while (position < bytes.size()) {
    const std::size_t start = position;
    if (const std::size_t length = sequence_length(bytes.substr(position)); length > 0) {
      out.append(bytes.substr(position, length));
      position += length;
      continue;
    }
    out += "\xEF\xBF\xBD";
    ++position;
    if (repair == Repair::EachLeadAndTail && static_cast<unsigned char>(bytes[start]) >= 0xC2) {
      // The limit of 4 counts the lead byte. For 0xE2 0x82 0x41 this gives one U+FFFD and then A,
      // where EachByte gives two before the A.
      while (position < bytes.size() && is_continuation_byte(bytes[position]) &&
             position - start < 4)
        ++position;
    }
  }
  return out;
}

std::size_t count_scalars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t position = 0; position < text.size(); ++count) next_scalar(text, position);
  return count;
}

std::string_view first_scalars(std::string_view text, std::size_t count) {
  std::size_t position = 0;
  // Stops only between characters, so a sequence is never split; a count past the end returns the
  // whole text.
  for (std::size_t taken = 0; taken < count && position < text.size(); ++taken) {
    next_scalar(text, position);
  }
  return text.substr(0, position);
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Bytes from 0x80 up must match exactly, so É and é differ.
    if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace quillfen::text
