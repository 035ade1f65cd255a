// The Windows clipboard's picture formats: the bitmap and PNG conversions on any system, and,
// in the Windows build (run under Wine), the real clipboard with a "PNG"-only picture as
// browsers leave it and the two forms the program itself puts there.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pictures.hpp"
#include "platform/clipboard_picture.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>

#include "platform/platform.hpp"
#endif

namespace quillfen {
namespace {

// A small picture whose every pixel differs, with alphas from nearly transparent upwards.
RgbaBitmap sample(std::uint32_t width, std::uint32_t height) {
  RgbaBitmap picture{width, height, {}};
  for (std::uint32_t i = 0; i < width * height; ++i) {
    picture.pixels.insert(
        picture.pixels.end(),
        {static_cast<std::uint8_t>(10 * i), static_cast<std::uint8_t>(200 - i),
         static_cast<std::uint8_t>(i * 7 + 3), static_cast<std::uint8_t>(i * 40 + 15)});
  }
  return picture;
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A BITMAPINFOHEADER bitmap as older programs put it on the clipboard.
std::vector<std::uint8_t> info_header_dib(std::int32_t width, std::int32_t height,
                                          std::uint16_t bits, std::uint32_t compression,
                                          std::size_t pixel_bytes) {
  std::vector<std::uint8_t> dib(40 + pixel_bytes, 0);
  put32(dib, 0, 40);
  put32(dib, 4, static_cast<std::uint32_t>(width));
  put32(dib, 8, static_cast<std::uint32_t>(height));
  dib[12] = 1;
  dib[14] = static_cast<std::uint8_t>(bits);
  put32(dib, 16, compression);
  return dib;
}

TEST(ClipboardPicture, TheProgramsOwnBitmapReadsBackAsThePicture) {
  for (const auto& [width, height] : {std::pair{1u, 1u}, {3u, 2u}, {5u, 7u}}) {
    const RgbaBitmap picture = sample(width, height);
    const std::vector<std::uint8_t> dib = clipboard::dibv5_of_picture(picture);
    ASSERT_EQ(dib.size(), 124 + width * height * 4);
    EXPECT_EQ(clipboard::picture_of_dib(dib), picture) << width << "x" << height;
  }
  EXPECT_TRUE(clipboard::dibv5_of_picture(RgbaBitmap{}).empty());
  EXPECT_TRUE(clipboard::dibv5_of_picture(RgbaBitmap{2, 2, {1, 2, 3}}).empty());
}

// A bottom-up 24-bit bitmap 3 pixels wide: rows padded to 12 bytes, blue-green-red order, the
// last row first.
TEST(ClipboardPicture, ABottomUpTwentyFourBitBitmapWithPaddedRows) {
  std::vector<std::uint8_t> dib = info_header_dib(3, 2, 24, 0, 24);
  const std::uint8_t rows[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,  // bottom row
                                 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
  std::copy(std::begin(rows), std::end(rows), dib.begin() + 40);
  const std::optional<RgbaBitmap> picture = clipboard::picture_of_dib(dib);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 3u);
  EXPECT_EQ(picture->height, 2u);
  const std::vector<std::uint8_t> expected = {13, 12, 11, 255, 16, 15, 14, 255, 19, 18, 17, 255,
                                              3,  2,  1,  255, 6,  5,  4,  255, 9,  8,  7,  255};
  EXPECT_EQ(picture->pixels, expected);

  // A 32-bit one whose fourth bytes are all zero is opaque.
  std::vector<std::uint8_t> zero_alpha = info_header_dib(1, -1, 32, 0, 4);
  zero_alpha[40] = 9;
  EXPECT_EQ(clipboard::picture_of_dib(zero_alpha)->pixels,
            (std::vector<std::uint8_t>{0, 0, 9, 255}));
}

TEST(ClipboardPicture, BitmapsThatCannotBeReadGiveNoPicture) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> dib;
  };
  std::vector<std::uint8_t> short_of_rows = info_header_dib(4, 4, 32, 0, 4 * 4 * 4);
  short_of_rows.pop_back();
  const Case cases[] = {
      {"no header", {1, 2, 3}},
      {"rows missing", short_of_rows},
      {"16 bits", info_header_dib(2, 2, 16, 0, 64)},
      {"run-length compressed", info_header_dib(2, 2, 32, 1, 64)},
      {"no width", info_header_dib(0, 2, 32, 0, 64)},
      {"no height", info_header_dib(2, 0, 32, 0, 64)},
      {"wider than 16384", info_header_dib(16385, 1, 32, 0, 16385 * 4)},
      {"taller than its bytes", info_header_dib(1, -0x7FFFFFFF, 32, 0, 64)},
  };
  for (const Case& c : cases) EXPECT_FALSE(clipboard::picture_of_dib(c.dib)) << c.what;
}

// "PNG" is read first, even beside a bitmap; an unreadable PNG leaves the bitmaps, CF_DIBV5
// before CF_DIB.
TEST(ClipboardPicture, ThePngFormatComesFirstThenTheBitmaps) {
  const RgbaBitmap png_picture = sample(4, 3), v5_picture = sample(2, 2),
                   dib_picture = sample(1, 3);
  const std::vector<std::uint8_t> png = core::encode_png(png_picture);
  const std::vector<std::uint8_t> v5 = clipboard::dibv5_of_picture(v5_picture);
  const std::vector<std::uint8_t> dib = clipboard::dibv5_of_picture(dib_picture);
  const std::vector<std::uint8_t> broken_png(png.begin(), png.begin() + 20);
  struct Case {
    const char* what;
    clipboard::Offered offered;
    std::optional<RgbaBitmap> expected;
  };
  const Case cases[] = {
      {"PNG only", {png, std::nullopt, std::nullopt}, png_picture},
      {"PNG beside both bitmaps", {png, v5, dib}, png_picture},
      {"unreadable PNG beside a bitmap", {broken_png, v5, dib}, v5_picture},
      {"CF_DIB only", {std::nullopt, std::nullopt, dib}, dib_picture},
      {"nothing", {}, std::nullopt},
      {"nothing readable", {broken_png, std::vector<std::uint8_t>{1}, std::nullopt}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(clipboard::picture_of(c.offered), c.expected) << c.what;
}

#ifdef _WIN32
UINT png_format() {
  return RegisterClipboardFormatW(L"PNG");
}

std::optional<std::vector<std::uint8_t>> read_format(UINT format) {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> bytes;
  if (HANDLE handle = GetClipboardData(format)) {
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(handle));
    if (data != nullptr) bytes.emplace(data, data + GlobalSize(handle));
    GlobalUnlock(handle);
  }
  CloseClipboard();
  return bytes;
}

// A browser's copy: the picture only as "PNG", no bitmap beside it.
TEST(WindowsClipboard, APictureOfferedOnlyAsPngIsPasted) {
  const RgbaBitmap picture = sample(6, 5);
  const std::vector<std::uint8_t> png = core::encode_png(picture);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, png.size());
  std::memcpy(GlobalLock(memory), png.data(), png.size());
  GlobalUnlock(memory);
  ASSERT_NE(SetClipboardData(png_format(), memory), nullptr);
  CloseClipboard();
  ASSERT_FALSE(IsClipboardFormatAvailable(CF_DIB));

  EXPECT_EQ(make_system_platform()->clipboard_image(), picture);
}

// The program's copy offers "PNG" and CF_DIBV5 (and so CF_DIB), each the same picture.
TEST(WindowsClipboard, ACopiedPictureIsOfferedAsPngAndAsABitmap) {
  const RgbaBitmap picture = sample(7, 3);
  ASSERT_TRUE(make_system_platform()->set_clipboard_image(picture));
  const std::optional<std::vector<std::uint8_t>> png = read_format(png_format());
  ASSERT_TRUE(png.has_value()) << "no PNG on the clipboard";
  EXPECT_EQ(core::decode_image(*png).value(), picture);
  const std::optional<std::vector<std::uint8_t>> dib = read_format(CF_DIBV5);
  ASSERT_TRUE(dib.has_value()) << "no CF_DIBV5 on the clipboard";
  EXPECT_EQ(clipboard::picture_of_dib(*dib), picture);
  EXPECT_EQ(make_system_platform()->clipboard_image(), picture);
}
#endif

}  // namespace
}  // namespace quillfen
