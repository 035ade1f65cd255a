// The saved library: any file content is read or refused with a text; a library that reads
// writes back to a document that reads as the same library.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "records.hpp"

using namespace quillfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto library = Library::from_json(fuzzing::as_text(data, size));
  if (!library) {
    if (library.error().empty()) fuzzing::broken("a refusal without a text");
    return 0;
  }
  for (const Design& design : library->codes) (void)design.to_json();

  const auto pretty = library->to_json_pretty();
  if (!pretty) return 0;  // a last_dir that is not UTF-8 cannot be written
  const auto again = Library::from_json(*pretty);
  if (!again) fuzzing::broken("the written library does not read back");
  if (!(*again == *library)) fuzzing::broken("the written library reads back different");
  const auto pretty_again = again->to_json_pretty();
  if (!pretty_again || *pretty_again != *pretty) fuzzing::broken("writing is not stable");
  return 0;
}
