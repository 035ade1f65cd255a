/*
 * Decodes the first frame of a GIF held in memory through giflib. decode_gif steps through the
 * records: extensions may set the transparent colour index, and the first image descriptor hands
 * over to read_first_frame, which paints the rows and ends the decoding. giflib pulls its input
 * through read_from_memory, whose Reader keeps the position. Records must be read in file order,
 * as each giflib read carries on where the last one stopped.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "pictures/decoders.hpp"

namespace quillfen::core::decoders {

namespace {

// offset never exceeds bytes.size(), which keeps the subtraction in read_from_memory from
// wrapping.
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

int read_from_memory(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
  // Near the end this hands over fewer bytes than asked, which giflib takes as a read failure.
  std::size_t count = std::min(wanted, reader->bytes.size() - reader->offset);
  std::memcpy(out, reader->bytes.data() + reader->offset, count);
  reader->offset += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

// Skips the rest of an extension, keeping the transparent colour of a graphic control block.
bool read_extension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  while (block != nullptr) {
    // block[0] is the length of the data that follows it; a graphic control block needs four
    // bytes. A later one replaces an earlier one's colour.
    if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
        transparent = control.TransparentColor;
    }
    // block becomes null at the terminator, which ends the loop.
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

// The first frame, painted on a transparent canvas of the logical screen.
std::optional<RgbaBitmap> read_first_frame(GifFileType* gif, int transparent) {
  const GifImageDesc& frame = gif->Image;
  if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0) return std::nullopt;
  // The canvas grows when the frame sticks out of the screen: Left 5 and Width 20 on a 10-wide
  // screen give 25.
  std::uint64_t width = std::max<std::uint64_t>(gif->SWidth > 0 ? gif->SWidth : 0,
                                                std::uint64_t(frame.Left) + frame.Width);
  std::uint64_t height = std::max<std::uint64_t>(gif->SHeight > 0 ? gif->SHeight : 0,
                                                 std::uint64_t(frame.Top) + frame.Height);
  if (!within_limits(width, height) || !within_limits(frame.Width, frame.Height))
    return std::nullopt;
  // The frame's own palette takes precedence over the global one.
  const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (colors == nullptr || colors->Colors == nullptr) return std::nullopt;

  auto out = blank_bitmap(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  auto paint_row = [&](int row) {
    std::uint8_t* pixel =
        &out.pixels[((std::size_t(frame.Top) + row) * width + std::size_t(frame.Left)) * 4];
    for (int x = 0; x < frame.Width; ++x, pixel += 4) {
      int index = line[x];
      // Skipped pixels keep the blank bitmap's value. NO_TRANSPARENT_COLOR is -1 and so matches no
      // index.
      if (index == transparent || index >= colors->ColorCount) continue;
      const GifColorType& color = colors->Colors[index];
      pixel[0] = color.Red;
      pixel[1] = color.Green;
      pixel[2] = color.Blue;
      pixel[3] = 255;
    }
  };
  if (frame.Interlace) {
    // Interlaced rows arrive in four passes; for a height of 10 the order is 0, 8, 4, 2, 6, 1, 3,
    // 5, 7, 9.
    static const int start[] = {0, 4, 2, 1};
    static const int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = start[pass]; row < frame.Height; row += step[pass]) {
        if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK) return std::nullopt;
        paint_row(row);
      }
  } else {
    for (int row = 0; row < frame.Height; ++row) {
      if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK) return std::nullopt;
      paint_row(row);
    }
  }
  return out;
}

}  // namespace

std::optional<RgbaBitmap> decode_gif(std::span<const std::uint8_t> bytes) {
  Reader reader{bytes, 0};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, read_from_memory, &error));
  if (!gif) return std::nullopt;
  // Only the logical screen is known here; read_first_frame checks the limits again once it has
  // the frame's own size.
  if (gif->SWidth > static_cast<int>(MAX_SIDE) || gif->SHeight > static_cast<int>(MAX_SIDE))
    return std::nullopt;
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) != GIF_OK) return std::nullopt;
    switch (record) {
      case EXTENSION_RECORD_TYPE:
        if (!read_extension(gif.get(), transparent)) return std::nullopt;
        break;
      case IMAGE_DESC_RECORD_TYPE:
        if (DGifGetImageDesc(gif.get()) != GIF_OK) return std::nullopt;
        return read_first_frame(gif.get(), transparent);
      default:
        return std::nullopt;  // the trailer before any frame, or garbage
    }
  }
}

}  // namespace quillfen::core::decoders
