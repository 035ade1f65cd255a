/*
 * Checks the picture code from file bytes to pixels and back: decode_image on sample and
 * hand-built files, encode_png, and normalize_logo, which builds on both formats of input. The
 * helpers on top make bitmaps, read single pixels and patch header fields, so tests can forge
 * sizes and chunks that ordinary files do not have. Refusals are compared with
 * RenderError::bad_logo(), while misuse of the encoder must throw a Fault. Outside Windows, memory
 * use is measured by repeating a decode in a child process.
 */
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "fault.hpp"
#include "oracles.hpp"
#include "pictures.hpp"
#include "records.hpp"
#include "render.hpp"
#include "render_support.hpp"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quillfen {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::data_file;
using testing::read_bytes;

// A missing file is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a function
// that returns a value. The caller then goes on with empty bytes.
Bytes data(const std::string& name) {
  auto bytes = read_bytes(data_file(name));
  EXPECT_FALSE(bytes.empty()) << "missing test data " << name;
  return bytes;
}

RgbaBitmap solid(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
  RgbaBitmap image{width, height, {}};
  // Widening to size_t before multiplying keeps the product from wrapping in 32 bits.
  image.pixels.reserve(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
    image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
  return image;
}

// There is no bounds check, so x and y must lie inside the image. Rows follow each other without
// padding at four bytes a pixel: (0, 29) in a picture 40 wide starts at byte 29 * 40 * 4 = 4640.
std::array<std::uint8_t, 4> pixel(const RgbaBitmap& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The loop runs over the bytes of a, so b must hold at least as many. Compare the dimensions
// first.
int largest_difference(const RgbaBitmap& a, const RgbaBitmap& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  return largest;
}

// Writes the highest byte first, the order PNG uses: 100000 becomes 00 01 86 A0. The four bytes
// must already exist, since nothing is appended.
void put_be32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}
// Writes the lowest byte first, as BMP, GIF and WebP store numbers. With a count of 3, 99999
// becomes 9F 86 01. The count may not exceed 4, because shifting a 32-bit value by 32 or more is
// undefined.
void put_le(Bytes& bytes, std::size_t at, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// One PNG chunk: length, type, data and checksum.
Bytes png_chunk(std::string_view type, const Bytes& data) {
  // The first eight bytes are the length and the type, filled in by the next two steps.
  Bytes chunk(8);
  put_be32(chunk, 0, static_cast<std::uint32_t>(data.size()));
  std::copy(type.begin(), type.end(), chunk.begin() + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  chunk.resize(chunk.size() + 4);
  // A PNG checksum covers the type and the data but not the length field, so it starts at byte 4
  // and runs for four bytes more than the data.
  const auto crc = crc32(0, chunk.data() + 4, static_cast<uInt>(4 + data.size()));
  put_be32(chunk, chunk.size() - 4, static_cast<std::uint32_t>(crc));
  return chunk;
}

Bytes zlib_compressed(const Bytes& data) {
  // compressBound gives the worst-case size. compress2 reads it as the room available and
  // overwrites it with the bytes written, to which the buffer is then cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

#ifndef _WIN32
// The defaults describe a failed run: in_child returns them when fork or wait4 fails, so ok stays
// false and the caller notices.
struct ChildRun {
  bool ok = false;
  std::int64_t memory_growth = 0;  // bytes: the child's peak resident memory beyond its start
};

// Runs `work` in a child process: whether it returned true, and how much more memory than the
// child started with it held at its peak.
ChildRun in_child(const std::function<bool()>& work) {
  // The second number in statm is the resident size in pages. It is read before the fork because
  // the child starts as a copy of this process, and that share must not count as growth.
  std::int64_t pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  const pid_t child = fork();
  // _exit skips the exit handlers and stream buffers copied from the parent, which would otherwise
  // run or be written a second time. The result travels back as the exit status, 0 for true.
  if (child == 0) _exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, so earlier children cannot raise the peak.
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return {};
  // The peak comes in KiB and the starting size in pages, so both are turned into bytes. With
  // 4096-byte pages, a peak of 30000 KiB and a start of 5000 pages give 30720000 - 20480000 =
  // 10240000. A child killed by a signal has not exited normally and counts as failed.
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0,
          std::int64_t{usage.ru_maxrss} * 1024 - resident * sysconf(_SC_PAGESIZE)};
}
#endif

TEST(CorePictures, DecodesEveryReadableFormat) {
  auto reference = core::decode_image(data("gradient-40x30.png"));
  ASSERT_TRUE(reference.has_value());
  ASSERT_EQ(reference->width, 40u);
  ASSERT_EQ(reference->height, 30u);
  EXPECT_EQ(pixel(*reference, 0, 0)[3], 255);

  struct Case {
    const char* file;
    int tolerance;  // largest channel difference from the PNG; lossy formats differ a little
  };
  const Case cases[] = {
      {"gradient-40x30-interlaced.png", 0}, {"gradient-40x30.gif", 0},
      {"gradient-40x30-interlaced.gif", 0}, {"gradient-40x30-24bit.bmp", 0},
      {"gradient-40x30.jpg", 24},           {"gradient-40x30-progressive.jpg", 24},
      {"gradient-40x30-cmyk.jpg", 40},      {"gradient-40x30-lossy.webp", 40},
  };
  for (const auto& c : cases) {
    auto image = core::decode_image(data(c.file));
    ASSERT_TRUE(image.has_value()) << c.file;
    // The size checks stop the test before the pixel comparison, which relies on equally large
    // buffers.
    ASSERT_EQ(image->width, 40u) << c.file;
    ASSERT_EQ(image->height, 30u) << c.file;
    EXPECT_LE(largest_difference(*image, *reference), c.tolerance) << c.file;
  }
}

TEST(CorePictures, KeepsAlphaAndGreyAndTakesTheFirstFrame) {
  auto png = core::decode_image(data("gradient-alpha-40x30-16bit.png"));
  auto bmp = core::decode_image(data("gradient-alpha-40x30-32bit.bmp"));
  ASSERT_TRUE(png && bmp);
  EXPECT_EQ(pixel(*png, 0, 0)[3], 255);
  EXPECT_EQ(pixel(*png, 0, 29)[3], 0);
  // The PNG has 16 bits a channel and the BMP 8, so reducing the PNG may round a value one step
  // away.
  EXPECT_LE(largest_difference(*png, *bmp), 1);

  auto grey = core::decode_image(data("gradient-40x30-grey.jpg"));
  ASSERT_TRUE(grey);
  // A grey JPEG stores one channel; decoding must repeat it in red, green and blue and add full
  // opacity.
  auto p = pixel(*grey, 20, 15);
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
  EXPECT_EQ(p[3], 255);

  auto lossless = core::decode_image(data("square-40x30-lossless.webp"));
  auto square = core::decode_image(data("square-40x30.png"));
  ASSERT_TRUE(lossless && square);
  // Lossless WebP must match the PNG in size and in each byte, so no tolerance is given here.
  EXPECT_EQ(*lossless, *square);

  for (const char* file :
       {"red-then-green-40x30-animated.gif", "red-then-green-40x30-animated.webp"}) {
    auto first = core::decode_image(data(file));
    ASSERT_TRUE(first.has_value()) << file;
    EXPECT_EQ(first->width, 40u) << file;
    // The second frame is green, so a strongly red centre shows that the first frame was returned.
    // Limits are used instead of exact values.
    auto centre = pixel(*first, 20, 15);
    EXPECT_GT(centre[0], 200) << file;
    EXPECT_LT(centre[1], 60) << file;
    EXPECT_EQ(centre[3], 255) << file;
  }
}

TEST(CorePictures, RefusesUnsupportedAndUnknownFormats) {
  // Some rows are real formats that are refused on purpose, others are not pictures at all. The
  // RIFF row shares its first four bytes with WebP, so the check has to read on to the form type,
  // and the single 0x89 is just the first byte of a PNG signature.
  std::vector<std::pair<std::string, Bytes>> cases = {
      {"TIFF", data("gradient-40x30.tiff")},
      {"ICO", data("gradient-32x32.ico")},
      {"QOI",
       {'q', 'o', 'i', 'f', 0, 0, 0, 1, 0, 0, 0, 1, 4, 0, 0xFE, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"PNM", {'P', '6', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 1, 2, 3}},
      {"DDS", {'D', 'D', 'S', ' ', 0, 0, 0, 0}},
      {"farbfeld", {'f', 'a', 'r', 'b', 'f', 'e', 'l', 'd', 0, 0, 0, 1, 0, 0, 0, 1}},
      {"unknown", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"empty", {}},
      {"one byte", {0x89}},
      {"RIFF but not WebP", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'}},
  };
  for (const auto& [name, bytes] : cases) {
    auto result = core::decode_image(bytes);
    ASSERT_FALSE(result.has_value()) << name;
    EXPECT_EQ(result.error(), RenderError::bad_logo()) << name;
  }
}

TEST(CorePictures, TruncatedFilesFailWithoutCrashing) {
  for (const char* file :
       {"gradient-40x30.png", "gradient-40x30-interlaced.png", "gradient-40x30.jpg",
        "gradient-40x30-progressive.jpg", "gradient-40x30.gif", "gradient-40x30-interlaced.gif",
        "gradient-40x30-24bit.bmp", "gradient-alpha-40x30-32bit.bmp", "gradient-40x30-lossy.webp",
        "square-40x30-lossless.webp", "red-then-green-40x30-animated.webp",
        "red-then-green-40x30-animated.gif"}) {
    auto whole = data(file);
    EXPECT_FALSE(core::decode_image(std::span(whole).first(whole.size() / 2))) << file;
    // A BMP reader could pad missing rows; one missing byte must already fail.
    if (std::string_view(file).ends_with(".bmp")) {
      EXPECT_FALSE(core::decode_image(std::span(whole).first(whole.size() - 1))) << file;
    }
    // Every shorter prefix must come back as a result, whichever it is.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      auto result = core::decode_image(std::span(whole).first(length));
      // A prefix that lacks merely the closing bytes may still decode. If it does, the pixel
      // buffer must be complete for the size it states.
      if (result) {
        EXPECT_EQ(result->pixels.size(), std::size_t{result->width} * result->height * 4) << file;
      }
    }
  }
}

TEST(CorePictures, HeadersClaimingHugeSizesAreRefusedBeforeDecoding) {
  // PNG: the IHDR claims 100000 x 100000, with a correct chunk checksum.
  auto png = data("gradient-40x30.png");
  // After the 8-byte signature and the chunk's length and type, the width lies at byte 16 and the
  // height at 20. The checksum at 29 covers 17 bytes from 12: the type and 13 bytes of data. It is
  // renewed so that the size, and not a bad checksum, is what the decoder has to refuse.
  put_be32(png, 16, 100000);
  put_be32(png, 20, 100000);
  put_be32(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));

  // JPEG and GIF sizes are 16-bit: 65535 is the most they can claim.
  auto jpeg = data("gradient-40x30.jpg");
  const std::uint8_t start_of_frame[] = {0xFF, 0xC0};
  auto sof =
      std::search(jpeg.begin(), jpeg.end(), std::begin(start_of_frame), std::end(start_of_frame));
  ASSERT_NE(sof, jpeg.end());
  // Marker, segment length and sample precision take five bytes, so the height is at +5 and the
  // width at +7, two bytes each.
  std::size_t at = static_cast<std::size_t>(sof - jpeg.begin());
  jpeg[at + 5] = jpeg[at + 6] = jpeg[at + 7] = jpeg[at + 8] = 0xFF;

  auto gif = data("gradient-40x30.gif");
  // The screen width and height follow the six-byte GIF signature.
  put_le(gif, 6, 65535, 2);
  put_le(gif, 8, 65535, 2);

  auto bmp = data("gradient-40x30-24bit.bmp");
  // The BMP file header takes 14 bytes and the size field of the next header 4, which puts the
  // width at 18 and the height at 22.
  put_le(bmp, 18, 100000, 4);
  put_le(bmp, 22, 100000, 4);

  // WebP: an extended header whose canvas is 100000 x 100000, around a real 40 x 30 image.
  auto lossy = data("gradient-40x30-lossy.webp");
  Bytes webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8',
                'X', 10,  0,   0,   0, 0, 0, 0, 0,   0,   0,   0,   0,   0,   0};
  // The canvas is stored as size minus one in three bytes each, after 12 bytes of RIFF header, 8
  // of chunk header and 4 of flags.
  put_le(webp, 24, 100000 - 1, 3);
  put_le(webp, 27, 100000 - 1, 3);
  // The first 12 bytes of the real file are its own RIFF header, which must not appear twice.
  webp.insert(webp.end(), lossy.begin() + 12, lossy.end());
  // The RIFF length leaves out the first eight bytes and can be written only once the whole file
  // is put together.
  put_le(webp, 4, static_cast<std::uint32_t>(webp.size() - 8), 4);

  for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
           {"PNG", png}, {"JPEG", jpeg}, {"GIF", gif}, {"BMP", bmp}, {"WebP", webp}}) {
    auto result = core::decode_image(bytes);
    ASSERT_FALSE(result.has_value()) << name;
    EXPECT_EQ(result.error(), RenderError::bad_logo()) << name;
  }
}

// A chunk length is only a claim until the chunk is read: what the PNG decoder holds must
// follow the picture and the file, not the lengths and text sizes they declare.
TEST(CorePictures, DeclaredChunkSizesDoNotDriveMemory) {
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes header = png_chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
  // The leading 0 is the row's filter type, meaning none; the next four bytes are the single RGBA
  // pixel that the test expects back.
  const Bytes picture = png_chunk("IDAT", zlib_compressed({0, 0x11, 0x22, 0x33, 0xFF}));
  const Bytes end = png_chunk("IEND", {});
  // A complete 1 x 1 picture behind 60 compressed texts that each inflate to 4 MiB.
  Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  // One repeated letter shrinks to a few kilobytes, so the file stays small while its texts claim
  // 60 * 4 = 240 MiB.
  const Bytes inflated = zlib_compressed(Bytes(4u << 20, 'a'));
  text.insert(text.end(), inflated.begin(), inflated.end());
  const Bytes text_chunk = png_chunk("zTXt", text);
  Bytes many_texts = signature;
  many_texts.insert(many_texts.end(), header.begin(), header.end());
  for (int i = 0; i < 60; ++i)
    many_texts.insert(many_texts.end(), text_chunk.begin(), text_chunk.end());
  many_texts.insert(many_texts.end(), picture.begin(), picture.end());
  many_texts.insert(many_texts.end(), end.begin(), end.end());

  struct Case {
    const char* what;
    Bytes bytes;
    bool decodes;
  };
  const Case cases[] = {
      // 61 bytes: a tEXt chunk that declares 2 GiB - 1 bytes and holds 20.
      {"2 GiB text", data("../fuzz/regressions/decode_image/png-text-chunk-of-2gib.png"), false},
      // 114 bytes: a zTXt chunk that declares 1.5 GiB, over a complete picture.
      {"1.5 GiB compressed text",
       data("../fuzz/regressions/decode_image/png-compressed-text-of-1.5gib.png"), false},
      {"texts inflating to 240 MiB", many_texts, true},
  };
  for (const Case& c : cases) {
    const auto result = core::decode_image(c.bytes);
    ASSERT_EQ(result.has_value(), c.decodes) << c.what;
    if (result) {
      EXPECT_EQ(pixel(*result, 0, 0), (std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0xFF}));
    }
#ifndef _WIN32
    // The child decodes again and returns whether the outcome was the expected one, since a gtest
    // failure recorded in the child would be lost to this process.
    const ChildRun run =
        in_child([&] { return core::decode_image(c.bytes).has_value() == c.decodes; });
    EXPECT_TRUE(run.ok) << c.what;
    // The 64 MiB bound lies far below the sizes the rows declare, so keeping the inflated texts or
    // reserving a declared length and filling it would exceed it.
    EXPECT_LT(run.memory_growth, std::int64_t{64} << 20) << c.what;
#endif
  }
}

TEST(CorePictures, SideLimitIs8192) {
  // encode_png accepts these sizes, so the limit belongs to decoding. Width and height are tried
  // separately, with 8193 as the first refused height and 8192 as an accepted width.
  EXPECT_FALSE(core::decode_image(core::encode_png(solid(9000, 10, {0, 0, 0, 255}))));
  EXPECT_FALSE(core::decode_image(core::encode_png(solid(10, 8193, {0, 0, 0, 255}))));
  auto widest = core::decode_image(core::encode_png(solid(8192, 2, {9, 8, 7, 255})));
  ASSERT_TRUE(widest.has_value());
  EXPECT_EQ(widest->width, 8192u);
}

TEST(CorePictures, FileSizeLimitIsExactly20MiB) {
  auto bytes = data("gradient-40x30.png");
  bytes.resize(20'971'520, 0);  // trailing bytes after the image end are ignored
  EXPECT_TRUE(core::decode_image(bytes).has_value());
  // The same bytes decoded one byte earlier, which leaves the file size as the reason for the
  // refusal.
  bytes.push_back(0);
  auto over = core::decode_image(bytes);
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error(), RenderError::bad_logo());
}

TEST(CorePictures, EncodePngRoundTripsAndIsReadByOtherTools) {
  auto image = solid(7, 5, {10, 200, 30, 128});
  // One changed byte makes the first pixel differ from the rest, so a shifted or mirrored result
  // would not compare equal. The alpha of 128 also shows that colours are not multiplied by alpha
  // on the way.
  image.pixels[0] = 255;
  auto png = core::encode_png(image);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(core::decode_image(png), image);

  testing::TempDir dir;
  testing::write_bytes(dir / "seven.png", png);
  if (testing::require_tool("identify")) {
    auto info = testing::run_tool({"identify", "-format", "%w %h", (dir / "seven.png").string()});
    EXPECT_EQ(info.exit_code, 0) << info.err;
    EXPECT_EQ(info.out, "7 5");
  }
}

// Print sheets carry their density (11,811 pixels a metre is 300 dpi); code pictures none.
TEST(CorePictures, EncodePngWithADensityTellsReadersThePrintSize) {
  const auto image = solid(7, 5, {10, 200, 30, 128});
  const Bytes plain = core::encode_png(image);
  const Bytes sheet = core::encode_png(image, 11'811);
  const std::string_view chunk = "pHYs";
  EXPECT_EQ(std::search(plain.begin(), plain.end(), chunk.begin(), chunk.end()), plain.end());
  EXPECT_EQ(core::decode_image(sheet), image);

  testing::TempDir dir;
  testing::write_bytes(dir / "sheet.png", sheet);
  if (!testing::require_tool("identify")) return;
  const auto info = testing::run_tool({"identify", "-units", "PixelsPerInch", "-format",
                                       "%w %h %x %y", (dir / "sheet.png").string()});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  EXPECT_EQ(info.err, "");
  // PNG stores the density per metre: 11811 * 0.0254 is 299.9994, which identify prints as 300.
  EXPECT_EQ(info.out, "7 5 300 300");
}

TEST(CorePictures, EncodePngGivesTheSameBytesAsSizingFirstThenWriting) {
  auto noise = solid(333, 211, {0, 0, 0, 255});
  std::uint32_t seed = 12345;
  for (auto& byte : noise.pixels) {
    // A fixed start value gives the same noise on each run. The top byte is taken because the low
    // bits of such a generator repeat after short cycles.
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  Design design;
  design.payload = Payload::Link{"https://example.com/menu?table=4"};
  auto matrix = render::qr_matrix(*payload::encode(design.payload), false);
  // The set runs from a single pixel through flat colour and noise that hardly compresses to
  // rendered codes, so the output sizes differ widely.
  const RgbaBitmap pictures[] = {
      solid(1, 1, {1, 2, 3, 4}),
      solid(7, 5, {10, 200, 30, 128}),
      noise,
      render::render_image(*matrix, design.style, 640, nullptr),
      render::render_image(*matrix, design.style, 1200, nullptr),
  };
  for (const RgbaBitmap& picture : pictures) {
    const Bytes png = core::encode_png(picture);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole files; the picture size
    // is enough to find the case.
    EXPECT_TRUE(png == render::test::png_bytes(picture)) << picture.width << "x" << picture.height;
    EXPECT_EQ(png.capacity(), png.size()) << "only the written bytes are kept";
  }
}

TEST(CorePictures, EncodePngOfAnInconsistentBitmapIsAFault) {
  RgbaBitmap broken{4, 4, std::vector<std::uint8_t>(3)};
  // The message has to be checked as well, which EXPECT_THROW cannot do. The bitmap claims 4 x 4
  // pixels, or 64 bytes, and holds 3. A position of 0 from rfind means that the message starts
  // with the given words.
  try {
    core::encode_png(broken);
    ADD_FAILURE() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.message.rfind("in-memory PNG", 0), 0u) << fault.message;
  }
  EXPECT_THROW(core::encode_png(RgbaBitmap{}), Fault);
}

TEST(CorePictures, NormalizeLogoShrinksAndCentresOnASquare) {
  struct Case {
    std::uint32_t width, height;
    std::uint32_t side, left, top, inner_width, inner_height;
  };
  // The longer side is reduced to 512 at most and never enlarged, and the rest is split evenly.
  // 1024 x 512 becomes 512 x 256 with (512 - 256) / 2 = 128 rows above. For 2000 x 3 the height
  // would be 0.77 and is kept at one row, and an odd remainder rounds down: (33 - 10) / 2 = 11.
  const Case cases[] = {
      {1024, 512, 512, 0, 128, 512, 256}, {512, 1024, 512, 128, 0, 256, 512},
      {300, 200, 300, 0, 50, 300, 200},   {400, 400, 400, 0, 0, 400, 400},
      {2000, 3, 512, 0, 255, 512, 1},     {33, 10, 33, 0, 11, 33, 10},
  };
  for (const auto& c : cases) {
    auto png = core::normalize_logo(core::encode_png(solid(c.width, c.height, {200, 0, 0, 255})));
    ASSERT_TRUE(png.has_value()) << c.width << "x" << c.height;
    auto logo = core::decode_image(*png);
    ASSERT_TRUE(logo.has_value());
    ASSERT_EQ(logo->width, c.side);
    ASSERT_EQ(logo->height, c.side);
    std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
    // The centre and two opposite corners must be opaque and the pixels just outside transparent,
    // which pins the picture's edges to the exact row and column.
    EXPECT_EQ(pixel(*logo, c.left + c.inner_width / 2, c.top + c.inner_height / 2)[3], 255)
        << where;
    EXPECT_EQ(pixel(*logo, c.left, c.top)[3], 255) << where;
    EXPECT_EQ(pixel(*logo, c.left + c.inner_width - 1, c.top + c.inner_height - 1)[3], 255)
        << where;
    if (c.top > 0) {
      EXPECT_EQ(pixel(*logo, c.left, c.top - 1), (std::array<std::uint8_t, 4>{0, 0, 0, 0}))
          << where;
      EXPECT_EQ(pixel(*logo, 0, c.top + c.inner_height)[3], 0) << where;
    }
    if (c.left > 0) {
      EXPECT_EQ(pixel(*logo, c.left - 1, c.top)[3], 0) << where;
    }
  }
  auto bad = core::normalize_logo(Bytes{'n', 'o', 'p', 'e'});
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), RenderError::bad_logo());
}

// A dropped picture is decoded once and made a logo from the decoded pixels: the logo must be
// the one its file gives.
TEST(CorePictures, NormalizeLogoOfADecodedPictureMatchesTheFiles) {
  // The sizes cover shrinking with padding, padding alone, and shrinking a square that needs no
  // padding.
  for (const auto& [width, height] : {std::pair{1024u, 512u}, {33u, 10u}, {600u, 600u}}) {
    RgbaBitmap picture = solid(width, height, {200, 0, 0, 255});
    // A step of 7 over four-byte pixels reaches the channels in turn (bytes 0, 7, 14 and 21 are
    // red, alpha, blue and green), so transparency varies too.
    for (std::size_t i = 0; i < picture.pixels.size(); i += 7)
      picture.pixels[i] = static_cast<std::uint8_t>(i);
    const Bytes file = core::encode_png(picture);
    auto from_file = core::normalize_logo(file);
    auto from_pixels = core::normalize_logo(*core::decode_image(file));
    ASSERT_TRUE(from_file.has_value());
    ASSERT_TRUE(from_pixels.has_value());
    EXPECT_EQ(*from_pixels, *from_file) << width << "x" << height;
  }
}

}  // namespace
}  // namespace quillfen
