/*
 * Reads at most one QR symbol from a grey picture with ZXing and returns its text as UTF-8. An
 * invalid result or a thrown standard exception becomes nullopt, so decode_all, which may run this
 * on a second thread, just goes on without a text.
 */
#include <ZXing/ReadBarcode.h>

#include <climits>
#include <exception>

#include "verify/readers.hpp"

namespace quillfen::verify::readers {

std::optional<std::string> read_single(const std::vector<std::uint8_t>& grey, std::uint32_t width,
                                       std::uint32_t height) {
  // ImageView takes its sides as int; a side above INT_MAX would not survive the casts below.
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return std::nullopt;
  try {
    // Light-on-dark and downscaled readings are left out, as the check expects: the Scan tab
    // retries inverted and smaller pictures itself.
    auto hints = ZXing::ReaderOptions()
                     .setFormats(ZXing::BarcodeFormat::QRCode)
                     .setTryHarder(true)
                     .setTryInvert(false)
                     .setTryDownscale(false)
                     .setTextMode(ZXing::TextMode::Plain)
                     .setCharacterSet("UTF-8");
    ZXing::ImageView view(grey.data(), static_cast<int>(width), static_cast<int>(height),
                          ZXing::ImageFormat::Lum);
    auto result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid() || result.format() != ZXing::BarcodeFormat::QRCode) return std::nullopt;
    return result.text();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace quillfen::verify::readers
