/*
 * Checks the way from a page's pixels to a PDF that other programs can read. A bitmap is
 * compressed into a PdfPage by add_pdf_page or, in bands of rows, by PageCompressor; write_pdf or
 * PdfWriter then wraps the pages in objects, offset table and trailer. Small documents are
 * compared byte by byte, page data against zlib's own result, and sheets of real codes are
 * rasterised and decoded again. The steps that need qpdf or pdftoppm return early when
 * require_tool says no, while the byte comparisons need neither.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <clocale>
#include <set>
#include <sstream>

#include "fault.hpp"
#include "locale.hpp"
#include "oracles.hpp"
#include "print.hpp"
#include "print/canvas.hpp"
#include "print_support.hpp"
#include "verify.hpp"

namespace quillfen::print {
namespace {

namespace oracle = quillfen::testing;

// Built from iterators, so zero bytes in compressed data are kept and do not end the text early.
std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Writes the document and runs qpdf --check on it.
void expect_qpdf_accepts(const std::vector<std::uint8_t>& pdf, const oracle::TempDir& dir,
                         const std::string& name) {
  // Returns before the file is written, so a caller that reads it afterwards depends on qpdf too.
  if (!oracle::require_tool("qpdf")) return;
  const auto path = dir / name;
  oracle::write_bytes(path, pdf);
  const auto result = oracle::run_tool({"qpdf", "--check", path.string()});
  EXPECT_EQ(result.exit_code, 0) << name << ":\n" << result.out << result.err;
}

// zlib's one-call compression of the page at level 6.
std::vector<std::uint8_t> one_call_stream(const RgbBitmap& page) {
  // compressBound gives the worst case. compress2 reads length as the room available and sets it
  // to the bytes used, and the resize cuts off the rest.
  uLongf length = compressBound(static_cast<uLong>(page.pixels.size()));
  std::vector<std::uint8_t> out(length);
  if (compress2(out.data(), &length, page.pixels.data(), static_cast<uLong>(page.pixels.size()),
                6) != Z_OK) {
    ADD_FAILURE() << "compress2 failed";
  }
  out.resize(length);
  return out;
}

TEST(PrintPdf, EmptyDocumentExactBytes) {
  // The header takes 15 bytes, so object 1 starts at 15; it is 49 bytes long, which puts object 2
  // at 64. Table entries are 20 bytes each, counting the space before the newline, and 199 is the
  // offset of the word xref.
  const std::string expected =
      "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
      "3 0 obj\n<< /Title (Quillfen batch) /Producer (Quillfen by Tallowmer LLC) >>\nendobj\n"
      "xref\n0 4\n"
      "0000000000 65535 f \n"
      "0000000015 00000 n \n"
      "0000000064 00000 n \n"
      "0000000116 00000 n \n"
      "trailer\n<< /Size 4 /Root 1 0 R /Info 3 0 R >>\nstartxref\n199\n%%EOF\n";
  const auto pdf = write_pdf({}, Paper::Letter, "Quillfen batch");
  EXPECT_EQ(as_text(pdf), expected);
  oracle::TempDir dir;
  expect_qpdf_accepts(pdf, dir, "empty.pdf");
}

TEST(PrintPdf, OneLetterPageObjectLayout) {
  std::vector<PdfPage> pages;
  add_pdf_page(pages, blank_page(Paper::Letter));
  ASSERT_EQ(pages.size(), 1u);
  const PdfPage& page = pages[0];
  EXPECT_EQ(page.width, 2550u);
  EXPECT_EQ(page.height, 3300u);

  // Objects 1 to 3 belong to the document, then a page takes three numbers: page, contents, image.
  // Letter's 8.5 by 11 inches make 612 by 792 points at 72 to the inch. Length 36 counts the
  // contents stream from q to Q, without the newline before endstream.
  const std::vector<std::string> objects{
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
      "2 0 obj\n<< /Type /Pages /Kids [4 0 R] /Count 1 >>\nendobj\n",
      "3 0 obj\n<< /Title (Quillfen menu) /Producer (Quillfen by Tallowmer LLC) >>\nendobj\n",
      "4 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612.00 792.00] /Contents 5 0 R "
      "/Resources << /XObject << /Im0 6 0 R >> >> >>\nendobj\n",
      "5 0 obj\n<< /Length 36 >>\nstream\nq 612.00 0 0 792.00 0 0 cm /Im0 Do Q\nendstream\n"
      "endobj\n",
      "6 0 obj\n<< /Type /XObject /Subtype /Image /Width 2550 /Height 3300 /ColorSpace "
      "/DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
          std::to_string(page.data.size()) + " >>\nstream\n" +
          std::string(page.data.begin(), page.data.end()) + "\nendstream\nendobj\n",
  };
  std::string expected = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::string xref = "xref\n0 7\n0000000000 65535 f \n";
  for (const std::string& object : objects) {
    char entry[32];
    // An object's offset is the length of all that precedes it, so the entry is made before the
    // object is appended; the first one gets 15.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", expected.size());
    xref += entry;
    expected += object;
  }
  // Taken before the table is appended, because startxref points at the table's first byte.
  const std::size_t xref_offset = expected.size();
  expected += xref + "trailer\n<< /Size 7 /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
              std::to_string(xref_offset) + "\n%%EOF\n";

  const auto pdf = write_pdf(pages, Paper::Letter, "Quillfen menu");
  EXPECT_EQ(as_text(pdf), expected);
  EXPECT_EQ(as_text(pdf).find("1 0 obj"), 15u);
  oracle::TempDir dir;
  expect_qpdf_accepts(pdf, dir, "letter.pdf");
}

// Pages leave the writer one by one after the page tree, which names them all beforehand; the
// whole is write_pdf's document, and a count that does not match the pages added is a fault.
TEST(PrintPdf, AWriterHandsOverEachPageAsItIsAdded) {
  std::vector<PdfPage> pages;
  // Two different sizes, so pages swapped or repeated would change the bytes.
  for (std::uint32_t side : {3u, 5u}) {
    RgbBitmap page{side, side, std::vector<std::uint8_t>(std::size_t{side} * side * 3, 200)};
    print::add_pdf_page(pages, page);
  }
  const std::vector<std::uint8_t> whole = write_pdf(pages, Paper::A4, "Quillfen batch");
  std::vector<std::uint8_t> streamed;
  // Appends to streamed by reference. The two writers at the end share this sink, so the
  // comparison with whole has to come before them.
  const ByteSink sink = [&](std::span<const std::uint8_t> bytes) {
    streamed.insert(streamed.end(), bytes.begin(), bytes.end());
  };
  print::PdfWriter writer(pages.size(), Paper::A4, "Quillfen batch", sink);
  // No page has been added yet, but the constructor has already sent the page tree. Object numbers
  // are known beforehand, since a page takes three of them: the first page is 4, the second 7.
  EXPECT_NE(as_text(streamed).find("/Kids [4 0 R 7 0 R] /Count 2"), std::string::npos);
  for (const PdfPage& page : pages) {
    const std::size_t before = streamed.size();
    writer.add(page);
    // More than the compressed data alone, as the page's dictionaries and contents stream go out
    // with it.
    EXPECT_GT(streamed.size(), before + page.data.size());
  }
  writer.finish();
  EXPECT_EQ(streamed, whole);

  // Two pages are announced and one comes, which can show only at finish. In the opposite case the
  // surplus add throws at once.
  print::PdfWriter short_one(2, Paper::Letter, "", sink);
  short_one.add(pages[0]);
  EXPECT_THROW(short_one.finish(), Fault);
  print::PdfWriter long_one(1, Paper::Letter, "", sink);
  long_one.add(pages[0]);
  EXPECT_THROW(long_one.add(pages[1]), Fault);
}

TEST(PrintPdf, TitleAndMediaBoxes) {
  const struct {
    const char* title;
    // The A4 box follows the paper's 210 by 297 mm, not the pixels: 210 / 25.4 * 72 = 595.28,
    // whereas 2480 pixels at 300 to the inch would give 595.20.
    Paper paper;
    // Parentheses, backslashes and bytes outside ASCII are dropped, not escaped; a stray
    // parenthesis could end the PDF string early. Spaces around them stay, which is why two remain
    // before caf.
    const char* title_entry;
    // Text the document has to contain. The last row looks for the matrix in the contents stream
    // instead, which must stretch the image to the same size as the box.
    const char* media_box;
  } cases[] = {
      {"Sales (2024) \\ caf\xC3\xA9", Paper::Letter, "/Title (Sales 2024  caf)",
       "/MediaBox [0 0 612.00 792.00]"},
      {"Quillfen ))) (( \\\\", Paper::A4, "/Title (Quillfen   )", "/MediaBox [0 0 595.28 841.89]"},
      {"", Paper::A4, "/Title ()", "q 595.28 0 0 841.89 0 0 cm /Im0 Do Q"},
  };
  oracle::TempDir dir;
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<PdfPage> pages;
    RgbBitmap small{4, 4, std::vector<std::uint8_t>(48, 200)};
    add_pdf_page(pages, small);
    add_pdf_page(pages, small);
    const std::string pdf = as_text(write_pdf(pages, c.paper, c.title));
    EXPECT_NE(pdf.find(c.title_entry), std::string::npos);
    EXPECT_NE(pdf.find(c.media_box), std::string::npos);
    EXPECT_NE(pdf.find("/Kids [4 0 R 7 0 R] /Count 2"), std::string::npos);
    expect_qpdf_accepts(std::vector<std::uint8_t>(pdf.begin(), pdf.end()), dir,
                        "title-" + std::to_string(index++) + ".pdf");
  }
}

TEST(PrintPdf, PageDataIsAZlibStreamOfTheRgbRows) {
  RgbBitmap page{3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
  std::vector<PdfPage> pages;
  add_pdf_page(pages, page);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_GE(pages[0].data.size(), 2u);
  EXPECT_EQ(pages[0].data[0], 0x78);  // zlib header, not raw deflate
  // Sixteen bytes more than the 18 expected, so a slightly overlong stream shows as a difference
  // in content and not as a full buffer.
  std::vector<std::uint8_t> inflated(page.pixels.size() + 16);
  uLongf length = inflated.size();
  ASSERT_EQ(uncompress(inflated.data(), &length, pages[0].data.data(), pages[0].data.size()), Z_OK);
  inflated.resize(length);
  EXPECT_EQ(inflated, page.pixels);
}

// A batch keeps every page until the document is written, so a page holds only its compressed
// bytes, not the compressor's worst-case buffer.
TEST(PrintPdf, APageKeepsOnlyItsCompressedBytes) {
  std::vector<PdfPage> pages;
  add_pdf_page(pages, blank_page(Paper::Letter));
  ASSERT_EQ(pages.size(), 1u);
  // The blank page is 25,245,000 bytes before compression. Size alone would not reveal an
  // oversized buffer behind the data, hence the look at capacity.
  EXPECT_LT(pages[0].data.size(), 100'000u);
  EXPECT_EQ(pages[0].data.capacity(), pages[0].data.size());
}

// The page's stream is that of zlib's one-call compression at level 6, byte for byte.
TEST(PrintPdf, PageDataEqualsOneCallCompression) {
  RgbBitmap noisy{1700, 1300, std::vector<std::uint8_t>(std::size_t{1700} * 1300 * 3)};
  std::uint32_t seed = 99;
  for (std::size_t i = 0; i < noisy.pixels.size(); ++i) {
    // The fixed seed gives the same noise on each run, and the unsigned product wraps at 32 bits
    // by definition. Of each 9000 bytes the first 3000 are noise and the rest white, so the
    // compressor meets both data it can hardly shrink and long runs.
    seed = seed * 1664525u + 1013904223u;
    noisy.pixels[i] = (i / 3000) % 3 == 0 ? static_cast<std::uint8_t>(seed >> 24) : 255;
  }
  const RgbBitmap pages_in[] = {blank_page(Paper::Letter), blank_page(Paper::A4), noisy,
                                RgbBitmap{1, 1, {1, 2, 3}}};
  for (const RgbBitmap& page : pages_in) {
    std::vector<PdfPage> pages;
    add_pdf_page(pages, page);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].data == one_call_stream(page)) << page.width << "x" << page.height;
  }
}

// Handed over in bands of any size, a page compresses to the bytes of zlib's one call.
TEST(PrintPdf, PagesHandedOverInBandsCompressToTheOneCallStream) {
  RgbBitmap page = blank_page(Paper::A4);
  std::uint32_t seed = 7;
  for (std::size_t i = 0; i < page.pixels.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    // Noise fills bytes 5000 to 9999 of each 20,000. A row has 7440 bytes, so the blocks drift
    // against the rows and band edges fall at varying places in them.
    if ((i / 5000) % 4 == 1) page.pixels[i] = static_cast<std::uint8_t>(seed >> 24);
  }
  const std::vector<std::uint8_t> expected = one_call_stream(page);
  const std::size_t row = std::size_t{page.width} * 3;
  for (std::size_t band : {std::size_t{1}, std::size_t{3}, std::size_t{97}, std::size_t{525},
                           std::size_t{page.height}}) {
    PageCompressor compressor(page.width, page.height);
    for (std::size_t top = 0; top < page.height; top += band) {
      // The last band may be shorter: 3508 rows in bands of 97 end with one of 16.
      const std::size_t rows = std::min<std::size_t>(band, page.height - top);
      // The output must not show where one call ended and the next began. Flushing zlib at a
      // band's end, for example, would add bytes and break the equality.
      compressor.add(std::span(page.pixels).subspan(top * row, rows * row));
    }
    const PdfPage out = compressor.finish();
    EXPECT_EQ(out.width, page.width);
    EXPECT_EQ(out.height, page.height);
    EXPECT_TRUE(out.data == expected) << "bands of " << band << " rows";
    EXPECT_EQ(out.data.capacity(), out.data.size());
  }
}

TEST(PrintPdf, APageCompressorTakesExactlyTheRowsOfItsPage) {
  // One row of a page 10 pixels wide, at three bytes a pixel.
  const std::vector<std::uint8_t> row(30, 9);
  {
    PageCompressor compressor(10, 2);
    compressor.add(row);
    // One of the two rows is missing, and finish refuses it instead of handing out a stream too
    // short for the stated size.
    EXPECT_THROW(compressor.finish(), Fault);
  }
  {
    PageCompressor compressor(10, 2);
    compressor.add(row);
    compressor.add(row);
    // The page is full after two rows, so even a single further byte is refused, already in add.
    EXPECT_THROW(compressor.add(std::span(row).first(1)), Fault);
  }
}

// The grey picture pdftoppm makes of page 1, with the grey in all three channels.
std::optional<RgbBitmap> rasterise(const std::filesystem::path& pdf, int dpi,
                                   const oracle::TempDir& dir) {
  const auto stem = dir / "page";
  // With -singlefile pdftoppm puts no page number in the name, so the picture is found at stem
  // plus .pgm.
  const auto result = oracle::run_tool(
      {"pdftoppm", "-r", std::to_string(dpi), "-gray", "-singlefile", pdf.string(), stem.string()});
  if (result.exit_code != 0) {
    ADD_FAILURE() << "pdftoppm: " << result.err;
    return std::nullopt;
  }
  const std::string pgm = oracle::read_text(stem.string() + ".pgm");
  std::istringstream header(pgm);
  std::string magic;
  std::uint32_t width = 0, height = 0, maximum = 0;
  header >> magic >> width >> height >> maximum;
  // P5 is the binary grey format, and a maximum of 255 means one byte per pixel, which the loop
  // below relies on. No failure is recorded here, so the caller has to check for nullopt.
  if (magic != "P5" || maximum != 255) return std::nullopt;
  // A single whitespace byte separates the maximum from the pixels. With P5, 1275 1650 and 255 on
  // three lines, tellg gives 16 and the pixels start at 17.
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  if (pgm.size() < start + std::size_t{width} * height) return std::nullopt;
  RgbBitmap picture{width, height, {}};
  picture.pixels.reserve(std::size_t{width} * height * 3);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
    const auto grey = static_cast<std::uint8_t>(pgm[start + i]);
    picture.pixels.insert(picture.pixels.end(), {grey, grey, grey});
  }
  return picture;
}

// Prints a page of real codes to PDF, rasterises it and reads each cell back.
void expect_cells_scan(PrintTemplate layout, std::size_t filled) {
  // qpdf is required as well, because expect_qpdf_accepts writes the file that rasterise reads.
  if (!oracle::require_tool("pdftoppm") || !oracle::require_tool("qpdf")) return;
  std::vector<RgbaBitmap> codes;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < filled; ++i) {
    // A different text per cell, so codes that had swapped places would be noticed.
    texts.push_back("https://example.com/print/" + std::to_string(i + 1));
    codes.push_back(test::code_picture(texts.back(), 600));
    ASSERT_GT(codes.back().width, 0u);
  }
  std::vector<PrintItem> items;
  // Items point into codes, so they are made only after codes has stopped growing; an address
  // taken earlier could dangle after a reallocation.
  for (std::size_t i = 0; i < filled; ++i) {
    items.push_back({"Code " + std::to_string(i + 1), std::nullopt, &codes[i]});
  }
  PrintOptions options;
  options.layout = layout;
  options.details = {"Main Street 4"};
  options.footer = "Thank you";
  const auto page_pictures = paginate(options, items);
  ASSERT_EQ(page_pictures.size(), 1u);
  std::vector<PdfPage> pages;
  add_pdf_page(pages, page_pictures[0]);
  const auto pdf = write_pdf(pages, options.paper, "Quillfen test");

  oracle::TempDir dir;
  expect_qpdf_accepts(pdf, dir, "sheet.pdf");
  // Half the layout's 300 pixels per inch: Letter becomes 1275 wide and a 525 sticker 262, so the
  // codes also have to survive being shrunk.
  constexpr int dpi = 150;
  const auto grey_page = rasterise(dir / "sheet.pdf", dpi, dir);
  ASSERT_TRUE(grey_page);
  ASSERT_EQ(grey_page->width, 2550u * dpi / 300);
  const auto layout_cells = cells(layout, options.paper);
  for (std::size_t i = 0; i < layout_cells.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "cell " << i);
    const Rect cell = layout_cells[i];
    // Multiplying first matters in integers: 225 * 150 / 300 = 112, while 150 / 300 on its own
    // would be 0.
    const Rect scaled{cell.x * dpi / 300, cell.y * dpi / 300, cell.width * dpi / 300,
                      cell.height * dpi / 300};
    const auto found = verify::decode_all(test::crop(*grey_page, scaled));
    // A set, so the same text found twice in a cell counts once.
    const std::set<std::string> distinct(found.begin(), found.end());
    if (i < filled) {
      // Exactly the cell's own text: a code reaching over from a neighbour would add a second one.
      EXPECT_EQ(distinct, std::set<std::string>{texts[i]});
    } else {
      EXPECT_TRUE(distinct.empty());
    }
  }
}

TEST(PrintPdf, StickersPageScansBackCellByCell) {
  // Fills 17 of 20 places, so the same page also shows that the three empty cells decode to
  // nothing.
  expect_cells_scan(PrintTemplate::Stickers, 17);
}

TEST(PrintPdf, CardsPageScansBackCellByCell) {
  // Fills seven of ten, which again leaves three cells to be found empty.
  expect_cells_scan(PrintTemplate::Cards, 7);
}

// The GUI toolkit sets the C locale from the user's language; a decimal comma in the media box
// or the offsets would make the document unreadable.
TEST(PrintPdf, ACommaLocaleChangesNoByteAndThePageStillScans) {
  const RgbaBitmap code = test::code_picture("https://example.com/print/locale", 600);
  ASSERT_GT(code.width, 0u);
  const std::vector<PrintItem> items{{"Menu", std::nullopt, &code}};
  // Goes through drawing, compressing and writing afresh on each call, so the locale in force
  // could affect any of these steps.
  auto write = [&](Paper paper) {
    PrintOptions options;
    options.layout = PrintTemplate::Sign;
    options.paper = paper;
    std::vector<PdfPage> pages;
    for (const RgbBitmap& page : paginate(options, items)) add_pdf_page(pages, page);
    return write_pdf(pages, paper, "Quillfen test");
  };
  // Both have to be written before the locale changes; made later, they would carry the same
  // commas and the comparison would prove nothing.
  const auto a4_in_c = write(Paper::A4), letter_in_c = write(Paper::Letter);

  oracle::ScopedLocale french("fr_FR.UTF-8");
  ASSERT_TRUE(french.active());
  // Shows that the comma is really in force, as otherwise the comparisons would pass without
  // testing anything.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const auto a4 = write(Paper::A4);
  EXPECT_EQ(as_text(a4), as_text(a4_in_c));
  EXPECT_EQ(as_text(write(Paper::Letter)), as_text(letter_in_c));
  // Equality alone would also hold if both documents had the same wrong numbers, so the literal
  // box is looked for too.
  EXPECT_NE(as_text(a4).find("/MediaBox [0 0 595.28 841.89]"), std::string::npos);

  oracle::TempDir dir;
  expect_qpdf_accepts(a4, dir, "sign.pdf");
  if (!oracle::require_tool("pdftoppm")) return;
  const auto result = oracle::run_tool({"pdftoppm", "-r", "100", "-png", "-singlefile",
                                        (dir / "sign.pdf").string(), (dir / "page").string()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(oracle::zbarimg_text(dir / "page.png"), "https://example.com/print/locale");
}

}  // namespace
}  // namespace quillfen::print
