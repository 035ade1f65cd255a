// Reading a photo-sized picture in the Scan tab: once when the code reads at the working size,
// four times (full, 0.5, 0.33, inverted) when the picture holds no code. The JPEG runs open a
// 12-megapixel phone photo as the Scan tab does, beside zxing-cpp reading the same file alone.
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <span>

#include "app/scan/scan_tab.hpp"
#include "photo_jpeg.hpp"
#include "pictures.hpp"
#include "pipeline.hpp"
#include "resample.hpp"
#include "verify.hpp"

namespace quillfen {
namespace {

// A soft gradient with pixel noise, like a photo of a wall.
RgbaBitmap photo(std::uint32_t width, std::uint32_t height) {
  RgbaBitmap picture{width, height,
                     std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)};
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const auto value =
          static_cast<std::uint8_t>(120 + 60 * (x + y) / (width + height) + (noise >> 16) % 17);
      std::uint8_t* p = &picture.pixels[(std::size_t{y} * width + x) * 4];
      p[0] = value;
      p[1] = static_cast<std::uint8_t>(value + 10);
      p[2] = static_cast<std::uint8_t>(value - 20);
    }
  }
  return picture;
}

RgbaBitmap photo_with_code() {
  RgbaBitmap picture = photo(4000, 3000);
  Design design;
  design.payload = Payload::Link{"https://example.com/menu"};
  const RgbaBitmap code = core::generate(design, 480)->image;
  for (std::uint32_t y = 0; y < code.height; ++y) {
    std::copy_n(&code.pixels[std::size_t{y} * code.width * 4], std::size_t{code.width} * 4,
                &picture.pixels[(std::size_t{y + 1700} * picture.width + 2900) * 4]);
  }
  return picture;
}

void BM_DecodePhotoWithOneCode(benchmark::State& state) {
  const RgbaBitmap picture = photo_with_code();
  for (auto _ : state) {
    auto texts = app::scan::decode_picture(picture);
    if (texts.size() != 1) state.SkipWithError("the code was not read");
    benchmark::DoNotOptimize(texts);
  }
}
BENCHMARK(BM_DecodePhotoWithOneCode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DecodePhotoWithoutCode(benchmark::State& state) {
  const RgbaBitmap picture = photo(4000, 3000);
  for (auto _ : state) {
    auto texts = app::scan::decode_picture(picture);
    if (!texts.empty()) state.SkipWithError("a code was read from a picture without one");
    benchmark::DoNotOptimize(texts);
  }
}
BENCHMARK(BM_DecodePhotoWithoutCode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The two parts of the first reading: shrinking to 2000 x 1500, then both readers on it.
void BM_ShrinkPhotoToWorkingSize(benchmark::State& state) {
  const RgbaBitmap picture = photo(4000, 3000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(resample::resize(picture, 2000, 1500, resample::Filter::Triangle));
  }
}
BENCHMARK(BM_ShrinkPhotoToWorkingSize)->Unit(benchmark::kMillisecond);

void BM_ReadWorkingSizeWithOneCode(benchmark::State& state) {
  const RgbaBitmap picture =
      resample::resize(photo_with_code(), 2000, 1500, resample::Filter::Triangle);
  for (auto _ : state) benchmark::DoNotOptimize(verify::decode_all(picture));
}
BENCHMARK(BM_ReadWorkingSizeWithOneCode)->Unit(benchmark::kMillisecond);

// A 12-megapixel phone photo (4032 x 3024), with the code of photo_with_code or without.
const std::vector<std::uint8_t>& phone_photo(bool with_code) {
  static const RgbaBitmap code = [] {
    Design design;
    design.payload = Payload::Link{"https://example.com/menu"};
    return core::generate(design, 480)->image;
  }();
  static const std::vector<std::uint8_t> with =
      testing::photo_jpeg({4032, 3024, &code, 2900, 1700});
  static const std::vector<std::uint8_t> without = testing::photo_jpeg({4032, 3024});
  return with_code ? with : without;
}

// What the Scan tab does with an opened file's bytes: decode, read every code, make the
// thumbnail. Gives the number of texts read.
std::size_t scan_file(std::span<const std::uint8_t> bytes) {
  auto picture = core::decode_image_reduced(bytes, app::scan::MAX_READ_SIDE);
  if (!picture) return 0;
  app::scan::Scanned scanned = app::scan::scan_picture(std::move(*picture));
  benchmark::DoNotOptimize(scanned.thumbnail);
  return scanned.texts.size();
}

// zxing-cpp alone on the same file: the whole photo decoded to grey, as its own example reader
// loads a file, and read with its default options for QR codes (try harder, rotated, inverted
// and downscaled copies).
std::size_t zxing_alone(std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&cinfo);
  std::vector<std::uint8_t> grey(std::size_t{cinfo.output_width} * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = grey.data() + std::size_t{cinfo.output_scanline} * cinfo.output_width;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  const ZXing::ImageView view(grey.data(), width, height, ZXing::ImageFormat::Lum);
  const auto options = ZXing::ReaderOptions().setFormats(ZXing::BarcodeFormat::QRCode);
  return ZXing::ReadBarcodes(view, options).size();
}

void scan_runs(benchmark::State& state, bool with_code, bool program) {
  const std::vector<std::uint8_t>& photo = phone_photo(with_code);
  for (auto _ : state) {
    const std::size_t found = program ? scan_file(photo) : zxing_alone(photo);
    if (found != (with_code ? 1u : 0u)) state.SkipWithError("not what the photo holds");
  }
}

void BM_ScanPhoneJpegWithOneCode(benchmark::State& state) {
  scan_runs(state, true, true);
}
void BM_ScanPhoneJpegWithoutCode(benchmark::State& state) {
  scan_runs(state, false, true);
}
void BM_ZxingAlonePhoneJpegWithOneCode(benchmark::State& state) {
  scan_runs(state, true, false);
}
void BM_ZxingAlonePhoneJpegWithoutCode(benchmark::State& state) {
  scan_runs(state, false, false);
}
BENCHMARK(BM_ScanPhoneJpegWithOneCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZxingAlonePhoneJpegWithOneCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanPhoneJpegWithoutCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZxingAlonePhoneJpegWithoutCode)->Unit(benchmark::kMillisecond)->UseRealTime();

// One scan of the photo with a code; run alone in its process (--benchmark_filter, as
// scripts/bench-peers.sh does), the peak resident memory is the photo's and its scan's. The
// photo is made row by row, so making it adds only its file's bytes.
void BM_ScanPhoneJpegPeakMemory(benchmark::State& state) {
  const std::vector<std::uint8_t>& photo = phone_photo(true);
  for (auto _ : state) benchmark::DoNotOptimize(scan_file(photo));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ScanPhoneJpegPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quillfen
