/*
 * Finds QR symbols in a grey picture with ZBar and returns their data bytes in ZBar's order. A
 * failed allocation, a failed scan and a picture without symbols all give an empty list. The bytes
 * are not checked here: decode_all drops those that are not valid UTF-8.
 */
#include <zbar.h>

#include <memory>

#include "verify/readers.hpp"

namespace quillfen::verify::readers {

using namespace zbar;

namespace {

// Lets unique_ptr free the scanner on each early return.
struct ScannerDeleter {
  void operator()(zbar_image_scanner_t* scanner) const { zbar_image_scanner_destroy(scanner); }
};
struct ImageDeleter {
  void operator()(zbar_image_t* image) const { zbar_image_destroy(image); }
};

}  // namespace

std::vector<std::string> read_every(const std::vector<std::uint8_t>& grey, std::uint32_t width,
                                    std::uint32_t height) {
  std::vector<std::string> texts;
  if (width == 0 || height == 0) return texts;
  std::unique_ptr<zbar_image_scanner_t, ScannerDeleter> scanner(zbar_image_scanner_create());
  if (!scanner) return texts;
  // ZBAR_NONE addresses every symbol type, so this must come first: placed after the next call it
  // would switch QR off again.
  zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  // Raw data bytes: without this the reader guesses a character set and converts.
  zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);

  std::unique_ptr<zbar_image_t, ImageDeleter> image(zbar_image_create());
  if (!image) return texts;
  // Y800 is one grey byte per pixel, the layout to_grey produces.
  zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image.get(), width, height);
  // The reader only reads the bytes; no cleanup handler, the vector stays ours.
  zbar_image_set_data(image.get(), grey.data(), grey.size(), nullptr);
  if (zbar_scan_image(scanner.get(), image.get()) <= 0) return texts;
  for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image.get()); symbol != nullptr;
       symbol = zbar_symbol_next(symbol)) {
    if (zbar_symbol_get_type(symbol) != ZBAR_QRCODE) continue;
    const char* data = zbar_symbol_get_data(symbol);
    unsigned length = zbar_symbol_get_data_length(symbol);
    // The explicit length keeps zero bytes inside the data.
    texts.emplace_back(data ? data : "", data ? length : 0);
  }
  return texts;
}

}  // namespace quillfen::verify::readers
