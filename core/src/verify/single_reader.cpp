#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <climits>
#include <exception>

#include "verify/readers.hpp"

namespace quillfen::verify::readers {

std::optional<std::string> read_single(const std::vector<std::uint8_t>& grey,
                                       std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return std::nullopt;
  try {
    auto hints = ZXing::DecodeHints()
                     .setFormats(ZXing::BarcodeFormat::QRCode)
                     .setTryHarder(true)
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
