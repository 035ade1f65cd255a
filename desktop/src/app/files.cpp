/*
 * Gives the file name shown in toasts and logs, and sorts dropped files by extension without
 * opening them; App::handle_dropped_file picks the read limit from that kind.
 */
#include "app/files.hpp"

#include <algorithm>
#include <iterator>

#include "text.hpp"
#include "text/ascii.hpp"

namespace quillfen::app {

std::string file_name_text(const std::filesystem::path& path) {
  return path_text(path.filename());
}

DroppedKind dropped_kind(const std::string& name) {
  static const char* const TABLES[] = {"csv", "tsv", "txt"};
  static const char* const PICTURES[] = {"png", "jpg", "jpeg", "gif", "bmp", "webp"};
  const std::size_t dot = name.rfind('.');
  // "a.b.PNG" gives "png"; "photo." gives an empty extension, which is in neither list and so
  // counts as Other.
  const std::string extension =
      text::ascii_lower(dot == std::string::npos ? name : name.substr(dot + 1));
  auto listed = [&](const auto& list) {
    return std::any_of(std::begin(list), std::end(list),
                       [&](const char* known) { return extension == known; });
  };
  if (listed(TABLES)) return DroppedKind::Table;
  return listed(PICTURES) ? DroppedKind::Picture : DroppedKind::Other;
}

}  // namespace quillfen::app
