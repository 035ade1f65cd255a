#pragma once
// The Scan tab: picture input (side panel), the scanner flow that reads every code of a picture,
// and the inspected results (central panel).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/scan/warning_text.hpp"
#include "i18n.hpp"
#include "inspect.hpp"
#include "pictures.hpp"
#include "render.hpp"
#include "textures.hpp"
#include "verify.hpp"

namespace quillfen {
class App;
// The Scan tab's state: the picture read last and what was found in it.
struct ScanState {
  std::optional<Texture> scan_picture;  // "scanpic"
  std::vector<Inspection> scan_results;
  bool scan_found_nothing = false;
};

namespace app::scan {

// Reading works on at most this many pixels on the longer side.
inline constexpr std::uint32_t MAX_READ_SIDE = 2000;
// The scan thumbnail texture is at most this many pixels on its longer side.
inline constexpr std::uint32_t THUMBNAIL_SIDE = 480;

// The size the picture is read at: shrunk so its longer side is 2000 px, else unchanged.
verify::Size working_size(std::uint32_t width, std::uint32_t height);
// The thumbnail: fits 480 px, never enlarged, each side at least 1 px.
verify::Size thumbnail_size(std::uint32_t width, std::uint32_t height);

using Reader = std::function<std::vector<std::string>(const RgbaBitmap&)>;
// Every distinct text read from the picture, in reading order; never fails. Reads the working
// copy, then while nothing is found verify's scan retries of it in order (copies at 0.5 and
// 0.33, then the colour-inverted copy).
std::vector<std::string> decode_picture(const RgbaBitmap& picture);
// The same with another reader in place of verify::decode_all (tests watch the readings).
std::vector<std::string> decode_picture_with(const RgbaBitmap& picture, const Reader& read);
// The same for a picture decoded at a reduced size (core::decode_image_reduced with
// MAX_READ_SIDE): the working size follows the whole picture's sides, and pixels already at that
// size are read as they are.
std::vector<std::string> decode_picture(const core::ReducedPicture& picture);
std::vector<std::string> decode_picture_with(const core::ReducedPicture& picture,
                                             const Reader& read);

// The picture shrunk to thumbnail_size of its whole sides, from the pixels it has.
RgbaBitmap thumbnail_of(core::ReducedPicture picture);
struct Scanned {
  std::vector<std::string> texts;
  RgbaBitmap thumbnail;
};
// decode_picture and thumbnail_of of one picture, made at the same time.
Scanned scan_picture(core::ReducedPicture picture);

// Whether "Make a never-expiring copy" is offered: a payload, and only warnings that a static
// copy mends (not https, short link, dynamic service).
bool offers_copy(const Inspection& result);

// What the buttons of the result cards asked for in one frame: the index of the result.
struct Requests {
  std::optional<std::size_t> copy_text;
  std::optional<std::size_t> make_copy;
};

void scan_tab_input(App& app);
void scan_tab_results(App& app, double now);
// The inside of one result's card.
void result_card(const Inspection& result, std::size_t index, Lang lang, Requests& requests);

}  // namespace app::scan
}  // namespace quillfen
