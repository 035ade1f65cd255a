/*
 * Builds a file name from a row's number and a shortened form of its name; the number keeps rows
 * with equal names apart.
 */
#include <string>

#include "batch.hpp"
#include "text.hpp"

namespace quillfen::batch {

std::string file_name(std::size_t index, std::string_view name, std::string_view ext) {
  // Letters and digits of any script stay; runs of anything else become one '-'.
  std::string slug;
  // Counts whole characters, dashes included, not bytes.
  std::size_t characters = 0;
  bool pending_dash = false;
  for (std::size_t position = 0; position < name.size() && characters < 40;) {
    const std::size_t start = position;
    if (!text::is_alphanumeric(text::next_scalar(name, position))) {
      pending_dash = true;
      continue;
    }
    // Written only once a letter or digit follows, so "!A b?" gives "A-b".
    if (pending_dash && !slug.empty()) {
      slug += '-';
      if (++characters == 40) break;
    }
    pending_dash = false;
    slug.append(name.substr(start, position - start));
    ++characters;
  }

  std::string number = std::to_string(index + 1);
  // Index 6 gives "007"; index 999 gives "1000", unpadded.
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  std::string out = number;
  if (!slug.empty()) out += "-" + slug;
  out += ".";
  out += ext;
  return out;
}

}  // namespace quillfen::batch
