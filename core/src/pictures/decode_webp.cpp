/*
 * Decodes a WebP held in memory to RGBA. decode_webp reads the features first, checks the size,
 * then either decodes a still picture straight into the bitmap or passes an animation to
 * decode_first_frame, which copies the first composed canvas. A failed step gives nullopt.
 */
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "pictures/decoders.hpp"

namespace quillfen::core::decoders {

namespace {

struct AnimationDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// The first frame of an animation, composed on its canvas.
std::optional<RgbaBitmap> decode_first_frame(std::span<const std::uint8_t> bytes) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return std::nullopt;
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  // Refers to the caller's bytes without copying them, so they must stay in place while the
  // decoder lives.
  WebPData data{bytes.data(), bytes.size()};
  std::unique_ptr<WebPAnimDecoder, AnimationDeleter> decoder(WebPAnimDecoderNew(&data, &options));
  if (!decoder) return std::nullopt;
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) return std::nullopt;
  if (!within_limits(info.canvas_width, info.canvas_height)) return std::nullopt;
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || canvas == nullptr)
    return std::nullopt;
  auto out = blank_bitmap(info.canvas_width, info.canvas_height);
  // canvas belongs to the decoder and goes away with it, hence the copy.
  std::memcpy(out.pixels.data(), canvas, out.pixels.size());
  return out;
}

}  // namespace

std::optional<RgbaBitmap> decode_webp(std::span<const std::uint8_t> bytes) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return std::nullopt;
  if (features.width <= 0 || features.height <= 0 ||
      !within_limits(static_cast<std::uint64_t>(features.width),
                     static_cast<std::uint64_t>(features.height)))
    return std::nullopt;
  if (features.has_animation) return decode_first_frame(bytes);
  auto out = blank_bitmap(static_cast<std::uint32_t>(features.width),
                          static_cast<std::uint32_t>(features.height));
  // The last argument is the row stride, four bytes per pixel with no padding; the call returns
  // null when the buffer is too small or the data is bad.
  if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.pixels.data(), out.pixels.size(),
                         features.width * 4) == nullptr)
    return std::nullopt;
  return out;
}

}  // namespace quillfen::core::decoders
