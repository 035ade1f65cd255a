// Checks and escapes of single text fields.
#include "payload.hpp"
#include "text.hpp"

namespace quillfen::payload {

namespace {

// The host of an http(s) link: the authority after "scheme://", after its last "@", before
// its first ":". Only "/" ends the authority.
std::string_view link_host(std::string_view link) {
  const std::size_t first_slash = link.find('/');
  // This check guarantees that the cut two characters past the slash starts no later than the end
  // of the text, as substr requires.
  if (first_slash == std::string_view::npos || first_slash + 1 >= link.size()) return {};
  std::string_view authority = link.substr(first_slash + 2);
  authority = authority.substr(0, authority.find('/'));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  return authority.substr(0, authority.find(':'));
}

bool is_plausible_host(std::string_view host) {
  // The emptiness test comes first because front() and back() need at least one character. A name
  // without a dot, such as "localhost", does not pass.
  return !host.empty() && host.find('.') != std::string_view::npos && host.front() != '.' &&
         host.back() != '.';
}

}  // namespace

std::expected<std::string, PayloadError> normalize_link(std::string_view text) {
  const std::string_view trimmed = trim(text);
  if (trimmed.empty()) return std::unexpected(PayloadError::Empty);
  if (text::has_white_space(trimmed)) return std::unexpected(PayloadError::BadUrl);
  const std::string lowered = text::ascii_lower(trimmed);
  std::string link;
  if (lowered.starts_with("https://") || lowered.starts_with("http://")) {
    link = trimmed;
  } else if (lowered.find("://") != std::string::npos || lowered.starts_with("javascript:") ||
             lowered.starts_with("data:") || lowered.starts_with("mailto:")) {
    return std::unexpected(PayloadError::BadUrl);
  } else {
    link = "https://";
    link += trimmed;
  }
  if (!is_plausible_host(link_host(link))) return std::unexpected(PayloadError::BadUrl);
  return link;
}

// Drops the usual separators and keeps the digits, so "+1 (555) 010-9999" becomes "+15550109999".
// A plus is accepted only as the very first character, and it does not count towards the three
// digits required.
std::expected<std::string, PayloadError> clean_phone(std::string_view text) {
  const std::string_view trimmed = trim(text);
  std::string cleaned;
  std::size_t digits = 0;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (text::is_ascii_digit(c)) {
      cleaned += c;
      ++digits;
    } else if (c == '+' && i == 0) {
      cleaned += c;
    } else if (c != ' ' && c != '(' && c != ')' && c != '-' && c != '.') {
      return std::unexpected(PayloadError::BadPhone);
    }
  }
  if (digits < 3) return std::unexpected(PayloadError::BadPhone);
  return cleaned;
}

bool is_email(std::string_view text) {
  const std::string_view trimmed = trim(text);
  const std::size_t at = trimmed.find('@');
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view domain = trimmed.substr(at + 1);
  // The search for a dot runs first and fails on an empty domain, so front() is never called on
  // one.
  if (domain.find('.') == std::string_view::npos || domain.front() == '.') return false;
  if (trimmed.back() == '.') return false;
  return !text::has_white_space(trimmed);
}

std::string escape_wifi(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // Each character is examined once, so an added backslash is not escaped again: "a;b" becomes
    // "a\;b".
    if (c == '\\' || c == ';' || c == ',' || c == ':' || c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string escape_vcard(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == ';' || c == ',') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      escaped += "\\n";
      // Skipping the line feed makes a CR LF pair produce one "\n" escape instead of two.
      ++i;
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;  // a lone CR stays
    }
  }
  return escaped;
}

std::string escape_vcard_trimmed(std::string_view text) {
  return escape_vcard(trim(text));
}

// Works byte by byte, so a UTF-8 character becomes one escape per byte, and a space is written as
// "%20".
std::string percent_encode(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    if (text::is_ascii_letter(c) || text::is_ascii_digit(c) || c == '-' || c == '.' || c == '_' ||
        c == '~') {
      encoded += c;
    } else {
      // Without the unsigned cast, a byte above 0x7F could be negative where char is signed and
      // would index outside the hex table.
      const auto byte = static_cast<unsigned char>(c);
      encoded += '%';
      encoded += hex[byte >> 4];
      encoded += hex[byte & 0x0F];
    }
  }
  return encoded;
}

// Collects six bits per character and emits a byte once eight are present. For "TW" the values 19
// and 22 give 1238 in 12 bits: the top eight are 77, "M", and four bits wait for the next
// character. Line breaks are skipped, "=" ends the input, and leftover bits are discarded.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (const char c : text) {
    int value = 0;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else if (c == '\r' || c == '\n')
      continue;
    else if (c == '=')
      break;
    else
      return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> bit_count));
      bits &= (1u << bit_count) - 1;
    }
  }
  return bytes;
}

}  // namespace quillfen::payload
