#include <qrcodegen/qrcodegen.hpp>

#include <algorithm>

#include "render.hpp"
#include "render/segmenter.hpp"

namespace quillfen::render {
namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

constexpr int utf8_eci = 26;

// Smallest version in [lowest, highest] that holds the segments, if any.
std::optional<QrCode> encode_in(const std::vector<QrSegment>& segments, QrCode::Ecc level,
                                int lowest, int highest) {
  try {
    return QrCode::encodeSegments(segments, level, lowest, highest, -1, false);
  } catch (const qrcodegen::data_too_long&) {
    return std::nullopt;
  }
}

std::optional<QrCode> encode_ascii(std::string_view text, QrCode::Ecc level) {
  // Character-count widths change only between these version groups, so one optimal
  // segmentation per group finds the smallest version.
  static const int groups[][2] = {{1, 9}, {10, 26}, {27, 40}};  // first, last version
  for (const auto& group : groups) {
    if (auto code = encode_in(optimal_segments(text, group[0]), level, group[0], group[1]))
      return code;
  }
  return std::nullopt;
}

std::optional<QrCode> encode_utf8(std::string_view text, QrCode::Ecc level) {
  const std::vector<QrSegment> segments = {
      QrSegment::makeEci(utf8_eci),
      QrSegment::makeBytes(std::vector<std::uint8_t>(text.begin(), text.end()))};
  // The encoder tries the versions upward and takes the first that holds the stream.
  return encode_in(segments, level, QrCode::MIN_VERSION, QrCode::MAX_VERSION);
}

}  // namespace

std::expected<QrMatrix, DoesNotFit> qr_matrix(std::string_view text, bool with_logo) {
  const QrCode::Ecc level = with_logo ? QrCode::Ecc::HIGH : QrCode::Ecc::MEDIUM;
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::optional<QrCode> code = ascii ? encode_ascii(text, level) : encode_utf8(text, level);
  if (!code) return std::unexpected(DoesNotFit{});

  QrMatrix matrix;
  const int size = code->getSize();
  matrix.width = static_cast<std::uint32_t>(size);
  matrix.ec_level = with_logo ? 3 : 1;
  matrix.modules.resize(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      matrix.modules[static_cast<std::size_t>(y) * size + x] = code->getModule(x, y) ? 1 : 0;
  return matrix;
}

}  // namespace quillfen::render
