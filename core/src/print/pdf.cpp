// PDF 1.4 of page pictures: one Flate-compressed RGB image filling each page.
#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "fault.hpp"
#include "print.hpp"

namespace quillfen::print {

namespace {

class PdfOutput {
 public:
  void text(std::string_view part) { bytes_.insert(bytes_.end(), part.begin(), part.end()); }
  void raw(std::span<const std::uint8_t> part) {
    bytes_.insert(bytes_.end(), part.begin(), part.end());
  }
  std::size_t size() const { return bytes_.size(); }

  // Objects are numbered in writing order; the xref needs where each one starts.
  void begin_object() {
    offsets_.push_back(bytes_.size());
    text(std::to_string(offsets_.size()) + " 0 obj\n");
  }
  void end_object() { text("\nendobj\n"); }
  void object(std::string_view body) {
    begin_object();
    text(body);
    end_object();
  }

  const std::vector<std::size_t>& offsets() const { return offsets_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> offsets_;
};

std::string two_decimals(float value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (result.ec != std::errc{}) fault("media box number");
  return std::string(buffer, result.ptr);
}

// Characters that would end or escape the literal string, and everything outside ASCII.
std::string pdf_title(std::string_view title) {
  std::string out;
  for (char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x7F || c == '(' || c == ')' || c == '\\') continue;
    out.push_back(c);
  }
  return out;
}

std::string ten_digits(std::size_t offset) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%010zu", offset);
  return buffer;
}

}  // namespace

void add_pdf_page(std::vector<PdfPage>& pages, const RgbBitmap& page) {
  // Compressed through a small window rather than into one worst-case buffer: a batch keeps
  // every page until the document is written, and only the compressed bytes should stay. The
  // stream is the same as that of one call with room for all of it.
  z_stream stream{};
  if (deflateInit(&stream, 6) != Z_OK) fault("in-memory write");
  std::vector<std::uint8_t> data;
  std::vector<Bytef> window(std::size_t{1} << 18);
  stream.next_in = const_cast<Bytef*>(page.pixels.data());
  stream.avail_in = static_cast<uInt>(page.pixels.size());
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = window.data();
    stream.avail_out = static_cast<uInt>(window.size());
    status = deflate(&stream, Z_FINISH);
    data.insert(data.end(), window.data(), stream.next_out);
  }
  deflateEnd(&stream);
  if (status != Z_STREAM_END) fault("in-memory write");
  data.shrink_to_fit();
  pages.push_back(PdfPage{page.width, page.height, std::move(data)});
}

std::vector<std::uint8_t> write_pdf(std::span<const PdfPage> pages, Paper paper,
                                    std::string_view title) {
  PdfOutput out;
  out.text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  out.object("<< /Type /Catalog /Pages 2 0 R >>");

  std::string kids;
  for (std::size_t k = 0; k < pages.size(); ++k) {
    if (k > 0) kids += ' ';
    kids += std::to_string(3 * k + 4) + " 0 R";
  }
  out.object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  out.object("<< /Title (" + pdf_title(title) + ") /Producer (Quillfen by Tallowmer LLC) >>");

  const bool a4 = paper == Paper::A4;
  const std::string box_width = two_decimals(a4 ? 595.2756f : 612.0f);
  const std::string box_height = two_decimals(a4 ? 841.8898f : 792.0f);
  const std::string content = "q " + box_width + " 0 0 " + box_height + " 0 0 cm /Im0 Do Q";
  for (std::size_t k = 0; k < pages.size(); ++k) {
    out.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + box_width + " " + box_height +
               "] /Contents " + std::to_string(3 * k + 5) + " 0 R /Resources << /XObject << /Im0 " +
               std::to_string(3 * k + 6) + " 0 R >> >> >>");
    out.object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
               "\nendstream");
    const PdfPage& page = pages[k];
    out.begin_object();
    out.text("<< /Type /XObject /Subtype /Image /Width " + std::to_string(page.width) +
             " /Height " + std::to_string(page.height) +
             " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
             std::to_string(page.data.size()) + " >>\nstream\n");
    out.raw(page.data);
    out.text("\nendstream");
    out.end_object();
  }

  const std::size_t xref = out.size();
  const std::size_t entries = out.offsets().size() + 1;
  out.text("xref\n0 " + std::to_string(entries) + "\n0000000000 65535 f \n");
  for (std::size_t offset : out.offsets()) out.text(ten_digits(offset) + " 00000 n \n");
  out.text("trailer\n<< /Size " + std::to_string(entries) +
           " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  return out.take();
}

}  // namespace quillfen::print
