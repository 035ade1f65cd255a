#pragma once
// The two QR readers behind verify::decode_all. They live in separate files because the
// single-symbol reader's headers define macros that break the other reader's header.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillfen::verify::readers {

// At most one QR symbol, decoded as UTF-8; none on any failure.
std::optional<std::string> read_single(const std::vector<std::uint8_t>& grey, std::uint32_t width,
                                       std::uint32_t height);

// The raw data bytes of every symbol grid found, in the reader's order; failed grids are absent.
std::vector<std::string> read_every(const std::vector<std::uint8_t>& grey, std::uint32_t width,
                                    std::uint32_t height);

}  // namespace quillfen::verify::readers
