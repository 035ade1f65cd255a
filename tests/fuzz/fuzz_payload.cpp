// Typed payload fields (see payload_input.hpp for how the bytes become a payload).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "payload.hpp"
#include "payload_input.hpp"

using namespace quillfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto payload = fuzzing::payload_from(data, size);
  if (!payload) return 0;
  const auto text = payload::encode(*payload);
  if (text && text->size() > 1200) fuzzing::broken("encode accepted a text over 1200 bytes");
  if (text && text->empty()) fuzzing::broken("encode accepted an empty text");
  (void)payload::label(*payload);
  return 0;
}
