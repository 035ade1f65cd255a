#pragma once
// FNV-1a over a picture's pixel bytes: pictures that must stay byte for byte what they are are
// checked against these hashes.
#include <cstdint>

namespace quillfen::testing {

template <class Picture>
std::uint64_t fingerprint(const Picture& picture) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint8_t byte : picture.pixels) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

}  // namespace quillfen::testing
