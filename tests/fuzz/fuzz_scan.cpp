// The Scan tab's road for a picture file: decoded within the limits, then both QR readers run
// over it. The readers are system libraries without coverage, so the seeds are real codes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.hpp"
#include "pictures.hpp"
#include "verify.hpp"

using namespace quillfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto image = core::decode_image(std::span<const std::uint8_t>(data, size));
  // Large pictures are scaled down first by the scanner flow; keep the run to small ones.
  if (!image || std::size_t{image->width} * image->height > 1024 * 1024) return 0;
  for (const auto& text : verify::decode_all(*image)) (void)text.size();
  return 0;
}
