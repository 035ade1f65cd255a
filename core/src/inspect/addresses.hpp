#pragma once
// Bare IP addresses as hosts: the standard written forms, the looser one some resolvers accept,
// and the number forms a browser reads as IPv4.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillfen::inspect::detail {

// Four octets 0-255 in decimal, no leading zeros.
bool is_standard_ipv4(std::string_view text);
// Four parts 0-255 in decimal, each with an optional '+' and leading zeros.
bool is_lenient_ipv4(std::string_view text);
// Groups of 1-4 hex digits, at most one "::", a dotted-quad last group.
bool is_standard_ipv6(std::string_view text);

// Whether a browser reads the (ASCII, lower-case) host as an IPv4 address: its last label,
// a trailing dot aside, is a decimal number or a "0x" hexadecimal one.
bool ends_in_a_number(std::string_view host);
// The address a browser makes of such a host: one to four parts, each decimal, "0x"
// hexadecimal or leading-'0' octal, the last part filling the bytes left; none when the parts
// do not fit.
std::optional<std::uint32_t> read_browser_ipv4(std::string_view host);
// An address as dotted quad.
std::string dotted_quad(std::uint32_t address);

}  // namespace quillfen::inspect::detail
