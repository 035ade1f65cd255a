/*
 * Tells a dropped file's kind from its name alone, and reads a file whole into memory, giving
 * nullopt when it is too large or cannot be read.
 */
#include "app/dropped_files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "text/ascii.hpp"

namespace quillfen::app {

DroppedKind dropped_kind(const std::string& name) {
  static const char* const TABLES[] = {"csv", "tsv", "txt"};
  static const char* const PICTURES[] = {"png", "jpg", "jpeg", "gif", "bmp", "webp"};
  const std::size_t dot = name.rfind('.');
  const std::string extension =
      text::ascii_lower(dot == std::string::npos ? name : name.substr(dot + 1));
  auto listed = [&](const auto& list) {
    return std::any_of(std::begin(list), std::end(list),
                       [&](const char* known) { return extension == known; });
  };
  if (listed(TABLES)) return DroppedKind::Table;
  return listed(PICTURES) ? DroppedKind::Picture : DroppedKind::Other;
}

std::optional<std::vector<std::uint8_t>> read_dropped(const std::filesystem::path& path) {
  std::error_code error;
  // A size that cannot be found out is no refusal, as the loop below counts the bytes itself.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error && size > MAX_DROPPED_BYTES) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof(buffer));
    // The last read usually falls short and sets the fail bit, yet its gcount bytes still belong
    // to the file.
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    // A file that grew past the limit while being read is refused too.
    if (bytes.size() > MAX_DROPPED_BYTES) return std::nullopt;
  }
  // Reaching the end sets eof and fail, so only bad means a broken read.
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace quillfen::app
