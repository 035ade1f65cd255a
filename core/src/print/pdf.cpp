// PDF 1.4 of page pictures: one Flate-compressed RGB image filling each page.
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "fault.hpp"
#include "print.hpp"

namespace quillfen::print {

namespace {

// to_chars ignores the C locale, so the separator is a point even where the locale writes a comma,
// and the result fits PDF syntax. Fixed with two places, 595.2756 becomes "595.28" and 612 becomes
// "612.00".
std::string two_decimals(float value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (result.ec != std::errc{}) fault("media box number");
  return std::string(buffer, result.ptr);
}

// Characters that would end or escape the literal string, and everything outside ASCII.
std::string pdf_title(std::string_view title) {
  // Filtering goes byte by byte, so a multi-byte UTF-8 character vanishes whole: "Café (new)"
  // becomes "Caf new". The unsigned cast matters because plain char may be signed.
  std::string out;
  for (char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x7F || c == '(' || c == ')' || c == '\\') continue;
    out.push_back(c);
  }
  return out;
}

// Zero-padded because an xref entry has a fixed length of 20 bytes: ten digits, a space, "00000",
// a space, "n", a space and a newline. Offset 15 becomes "0000000015".
std::string ten_digits(std::uint64_t offset) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%010llu", static_cast<unsigned long long>(offset));
  return buffer;
}

}  // namespace

// Compressed through a small window rather than into one worst-case buffer: a batch keeps
// every page until the document is written, and only the compressed bytes should stay. With
// no flush until the end, zlib's stream does not depend on how its input is handed over.
struct PageCompressor::Stream {
  // Zeroed so that deflateInit finds null allocator hooks and uses zlib's defaults. The deflate
  // state points back at this struct, so it must keep its address, which the heap-allocated Stream
  // gives it.
  z_stream zlib{};
  std::uint32_t width = 0, height = 0;
  std::size_t expected = 0, added = 0;
  std::vector<std::uint8_t> data;
  std::vector<Bytef> window = std::vector<Bytef>(std::size_t{1} << 18);

  // Runs deflate over what was handed over; true when the stream has ended.
  bool pump(int flush) {
    int status = Z_OK;
    do {
      zlib.next_out = window.data();
      zlib.avail_out = static_cast<uInt>(window.size());
      status = deflate(&zlib, flush);
      // Z_BUF_ERROR only says that no progress was possible, for instance when the previous round
      // filled the window exactly and left nothing behind, so it is not a failure.
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        fault("in-memory write");
      }
      // next_out stands just past the last byte deflate wrote, so only the used part of the window
      // is kept. A full window means more output may be waiting, hence another round.
      data.insert(data.end(), window.data(), zlib.next_out);
    } while (zlib.avail_out == 0 && status != Z_STREAM_END);
    return status == Z_STREAM_END;
  }
  ~Stream() { deflateEnd(&zlib); }
};

PageCompressor::PageCompressor(std::uint32_t width, std::uint32_t height)
    : stream_(std::make_unique<Stream>()) {
  if (deflateInit(&stream_->zlib, 6) != Z_OK) fault("in-memory write");
  stream_->width = width;
  stream_->height = height;
  // Widened before multiplying, so the product is not cut to 32 bits: 40000 by 40000 pixels need
  // 4,800,000,000 bytes. Three bytes a pixel is tight RGB with no row padding.
  stream_->expected = std::size_t{width} * height * 3;
}

PageCompressor::~PageCompressor() = default;

void PageCompressor::add(std::span<const std::uint8_t> rows) {
  Stream& stream = *stream_;
  // Compared with what is still missing instead of summing first, so a huge span cannot overflow
  // the addition. Rows may come in pieces of whatever size, as only the running total counts.
  if (rows.size() > stream.expected - stream.added) fault("page rows past the page's end");
  stream.added += rows.size();
  // zlib counts its input in uInt; a band is far below that, but hand it over in parts anyway.
  constexpr std::size_t PART = std::size_t{1} << 30;
  for (std::size_t offset = 0; offset < rows.size(); offset += PART) {
    const std::size_t length = std::min(PART, rows.size() - offset);
    // The cast is there because next_in is a pointer to non-const unless zlib is set up otherwise;
    // deflate only reads through it.
    stream.zlib.next_in = const_cast<Bytef*>(rows.data() + offset);
    stream.zlib.avail_in = static_cast<uInt>(length);
    while (stream.zlib.avail_in > 0) stream.pump(Z_NO_FLUSH);
  }
}

PdfPage PageCompressor::finish() {
  Stream& stream = *stream_;
  if (stream.added != stream.expected) fault("page compressed before all its rows were drawn");
  // The pointer into the caller's last rows is dropped, since those may be gone by now. zlib
  // accepts null input as long as avail_in is 0.
  stream.zlib.next_in = nullptr;
  stream.zlib.avail_in = 0;
  while (!stream.pump(Z_FINISH)) {
  }
  // Growth by insertion can leave spare capacity, which would stay allocated for as long as the
  // batch holds the page.
  stream.data.shrink_to_fit();
  return PdfPage{stream.width, stream.height, std::move(stream.data)};
}

// The bitmap goes in as one piece, so its pixels must be exactly width * height * 3 bytes: more
// faults in add(), fewer in finish().
void add_pdf_page(std::vector<PdfPage>& pages, const RgbBitmap& page) {
  PageCompressor compressor(page.width, page.height);
  compressor.add(page.pixels);
  pages.push_back(compressor.finish());
}

// Writes the header and objects 1 to 3 at once: catalog, page tree and info. Later references rely
// on those numbers. The page tree names its pages before they exist, which is why the page count
// must be known here.
PdfWriter::PdfWriter(std::size_t page_count, Paper paper, std::string_view title, ByteSink sink)
    : sink_(std::move(sink)), page_count_(page_count) {
  text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  object("<< /Type /Catalog /Pages 2 0 R >>");

  std::string kids;
  for (std::size_t k = 0; k < page_count; ++k) {
    if (k > 0) kids += ' ';
    // Three objects a page after the first three: page 0 takes 4, 5 and 6, page 1 takes 7, 8 and
    // 9. add() must write them in that same order.
    kids += std::to_string(3 * k + 4) + " 0 R";
  }
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_count) + " >>");
  object("<< /Title (" + pdf_title(title) + ") /Producer (Quillfen by Tallowmer LLC) >>");

  const bool a4 = paper == Paper::A4;
  box_width_ = two_decimals(a4 ? 595.2756f : 612.0f);
  box_height_ = two_decimals(a4 ? 841.8898f : 792.0f);
  // An image is drawn into a unit square, so the matrix stretches it to the whole media box. The
  // picture's pixel size plays no part, and the same content serves each page.
  content_ = "q " + box_width_ + " 0 0 " + box_height_ + " 0 0 cm /Im0 Do Q";
}

void PdfWriter::text(std::string_view part) {
  raw(std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()));
}

// Output must reach the sink through here, because written_ is what the xref offsets are taken
// from.
void PdfWriter::raw(std::span<const std::uint8_t> part) {
  if (part.empty()) return;
  sink_(part);
  written_ += part.size();
}

// Objects are numbered in writing order; the xref needs where each one starts.
void PdfWriter::begin_object() {
  // Recorded before the object's first byte goes out, so the offset points at its number. The size
  // after the push is that number, as counting starts at 1; object 1 starts at 15, after the 15
  // header bytes.
  offsets_.push_back(written_);
  text(std::to_string(offsets_.size()) + " 0 obj\n");
}

void PdfWriter::end_object() {
  text("\nendobj\n");
}

void PdfWriter::object(std::string_view body) {
  begin_object();
  text(body);
  end_object();
}

void PdfWriter::add(const PdfPage& page) {
  if (finished_ || pages_added_ >= page_count_) fault("more PDF pages than announced");
  const std::size_t k = pages_added_++;
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + box_width_ + " " + box_height_ +
         "] /Contents " + std::to_string(3 * k + 5) + " 0 R /Resources << /XObject << /Im0 " +
         std::to_string(3 * k + 6) + " 0 R >> >> >>");
  object("<< /Length " + std::to_string(content_.size()) + " >>\nstream\n" + content_ +
         "\nendstream");
  begin_object();
  text("<< /Type /XObject /Subtype /Image /Width " + std::to_string(page.width) + " /Height " +
       std::to_string(page.height) +
       " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
       std::to_string(page.data.size()) + " >>\nstream\n");
  // /Length counts just these compressed bytes; the newline before endstream is outside it.
  raw(page.data);
  text("\nendstream");
  end_object();
}

void PdfWriter::finish() {
  if (finished_ || pages_added_ != page_count_) fault("PDF finished without all its pages");
  finished_ = true;
  // Taken before the table is written, since startxref must point at the word "xref".
  const std::uint64_t xref = written_;
  // One more than the objects written, for the free entry 0 that heads the table. Two pages make 9
  // objects and 10 entries.
  const std::size_t entries = offsets_.size() + 1;
  std::string table = "xref\n0 " + std::to_string(entries) + "\n0000000000 65535 f \n";
  for (std::uint64_t offset : offsets_) table += ten_digits(offset) + " 00000 n \n";
  // These are plain strings, not printf formats, so %%EOF keeps both percent signs.
  table += "trailer\n<< /Size " + std::to_string(entries) +
           " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  text(table);
}

std::vector<std::uint8_t> write_pdf(std::span<const PdfPage> pages, Paper paper,
                                    std::string_view title) {
  std::vector<std::uint8_t> out;
  PdfWriter writer(pages.size(), paper, title, [&](std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
  });
  for (const PdfPage& page : pages) writer.add(page);
  writer.finish();
  return out;
}

}  // namespace quillfen::print
