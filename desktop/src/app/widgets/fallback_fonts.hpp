#pragma once
// The system faces that draw what the embedded Fredoka lacks. Texts are noted as they come to
// be shown; a character that neither Fredoka (within the window's ranges) nor a face already
// found draws is looked up among the system's fonts, and the face that really holds it joins
// the list: in the window it is merged into the font atlas at the next rebuild, on print
// sheets it is tried after the embedded faces. A character no face holds is drawn as the
// replacement character, whose face is found the same way.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "print.hpp"

namespace quillfen::app {

// The characters the window takes from Fredoka, as inclusive ranges: Latin-1, Latin
// Extended-A and the punctuation, arrows and tick the five languages' texts use.
inline constexpr std::array<std::pair<char32_t, char32_t>, 7> EMBEDDED_RANGES{{{0x0020, 0x00FF},
                                                                               {0x0100, 0x017F},
                                                                               {0x2010, 0x2027},
                                                                               {0x2030, 0x203A},
                                                                               {0x20AC, 0x20AC},
                                                                               {0x2190, 0x2193},
                                                                               {0x2713, 0x2713}}};

class FallbackFonts {
 public:
  // window_last: the last character the window's text can hold (ImGui's ImWchar size); past
  // it the window shows the replacement character.
  FallbackFonts(Platform& platform, char32_t window_last);

  // Looks at every character of a UTF-8 text (malformed bytes count as U+FFFD).
  void note(std::string_view text);

  struct Face {
    FontFile file;
    // The characters the window takes from this face, in the order they were met.
    std::vector<char32_t> characters;
  };
  // In the order they were found.
  const std::vector<Face>& faces() const { return faces_; }
  // The invisible format characters met (drawn as nothing, not as a replacement).
  const std::vector<char32_t>& invisible() const { return invisible_; }
  // Characters Fredoka has beyond EMBEDDED_RANGES, which the window takes from it as well.
  const std::vector<char32_t>& embedded_extra() const { return embedded_extra_; }
  // The files of faces(), for print.
  const std::vector<FontFile>& print_fonts() const { return print_fonts_; }

  // True when characters were met that the window's atlas lacks; atlas_rebuilt clears it.
  bool atlas_stale() const { return stale_; }
  void atlas_rebuilt() { stale_ = false; }

 private:
  void meet(char32_t character);
  // The face (index into faces_) that holds the character, loading system fonts as needed.
  std::optional<std::size_t> face_for(char32_t character);
  std::optional<std::size_t> load(const SystemFont& font);

  Platform& platform_;
  char32_t window_last_;
  print::Face embedded_;
  std::vector<bool> met_;
  std::vector<Face> faces_;
  std::vector<print::Face> parsed_;  // beside faces_
  std::vector<FontFile> print_fonts_;
  std::vector<char32_t> invisible_;
  std::vector<char32_t> embedded_extra_;
  // Every system font tried, with its place in faces_ (none when it could not be read).
  std::map<std::pair<std::filesystem::path, std::uint32_t>, std::optional<std::size_t>> tried_;
  bool stale_ = false;
};

}  // namespace quillfen::app
