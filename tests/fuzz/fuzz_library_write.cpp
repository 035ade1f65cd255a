// Saving never loses the library: whatever the records hold (texts from scanned codes may be any
// bytes), the written document reads back, and writing what was read gives the same bytes.
// Input: a header byte per record (kind, flags, dots, corners) and NUL-separated texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "payload_input.hpp"
#include "records.hpp"

using namespace quillfen;

namespace {

// Builds a Library from fuzzer input, writes it as JSON, reads it back and compares the two, then
// writes again and compares the bytes. Numbers and flags come from Bytes, texts from
// fuzzing::Fields, and each read takes the next item of its stream. The order of reads therefore
// decides what an input means: adding or moving one shifts all later values and changes what saved
// inputs test.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  // Past the end this gives 0 instead of failing, so short inputs still build complete records.
  // Three designs alone can use more than the 24 header bytes, and what follows is then filled
  // with zeros.
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The shape byte serves several fields: 0x80 removes the background, 0x40 rounds the corners, 0x20
// picks the largest 32-bit quiet zone, and the whole byte modulo 3 picks the dots. Braced lists
// evaluate left to right, so the colour channels are read in a fixed order.
Style make_style(Bytes& bytes) {
  Style style;
  style.fg = {bytes.next(), bytes.next(), bytes.next()};
  const std::uint8_t shape = bytes.next();
  if (shape & 0x80)
    style.bg.reset();
  else
    style.bg = Rgb{bytes.next(), bytes.next(), bytes.next()};
  style.dots = static_cast<Dots>(shape % 3);
  style.round_corners = (shape & 0x40) != 0;
  style.quiet_zone = (shape & 0x20) ? 0xFFFFFFFFu : bytes.next();
  return style;
}

// The bytes need not be a PNG, since a stored logo has to survive whatever it holds.
std::optional<std::vector<std::uint8_t>> make_logo(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first 24 bytes set the numbers and flags; the texts follow.
  const std::size_t header = size < 24 ? size : 24;
  Bytes bytes(data, header);
  fuzzing::Fields texts(fuzzing::as_text(data + header, size - header));

  Library library;
  library.schema = bytes.next() | bytes.next() << 8;
  const std::uint8_t settings = bytes.next();
  // A remainder of LANG_COUNT or more leaves the library's default language in place.
  if (settings % 6 < LANG_COUNT) library.lang = static_cast<Lang>(settings % 6);
  library.theme = static_cast<ThemeChoice>((settings >> 3) % 3);
  if (settings & 0x80) library.last_dir = texts.next();
  const std::uint8_t counts = bytes.next();
  // One byte sets both counts: 0x13 is 19, so 19 % 4 gives 3 codes, and its high half, 1, gives 1
  // kit.
  for (int i = 0; i < counts % 4; ++i) {
    Design design;
    const std::uint8_t kind = bytes.next(), flags = bytes.next();
    design.name = texts.next();
    design.payload = fuzzing::make_payload(kind, flags, texts);
    design.style = make_style(bytes);
    design.logo_png = make_logo(texts.next());
    library.codes.push_back(std::move(design));
  }
  for (int i = 0; i < (counts >> 4) % 3; ++i) {
    BrandKit kit;
    kit.name = texts.next();
    kit.style = make_style(bytes);
    kit.logo_png = make_logo(texts.next());
    library.kits.push_back(std::move(kit));
  }

  // Each design is also serialised alone, with the result ignored: the call only has to survive
  // any bytes.
  for (const Design& design : library.codes) (void)design.to_json();
  const auto written = library.to_json_pretty();
  if (!written) {
    // A refused write counts as a fault only when last_dir is set and is valid UTF-8.
    if (library.last_dir && fuzzing::valid_utf8(*library.last_dir))
      fuzzing::broken("a library with a UTF-8 folder could not be written");
    return 0;
  }
  const auto read = Library::from_json(*written);
  if (!read) fuzzing::broken("a written library does not read back");
  // The counts are compared first because the loop below uses one index for both libraries.
  if (read->codes.size() != library.codes.size() || read->kits.size() != library.kits.size())
    fuzzing::broken("codes or kits lost on the way");
  for (std::size_t i = 0; i < library.codes.size(); ++i) {
    if (read->codes[i].logo_png != library.codes[i].logo_png) fuzzing::broken("a logo changed");
    if (read->codes[i].style != library.codes[i].style) fuzzing::broken("a style changed");
    if (read->codes[i].payload.kind() != library.codes[i].payload.kind())
      fuzzing::broken("a payload changed its kind");
  }
  // Comparing whole documents also covers what the loop leaves out, such as names and the contents
  // of kits, wherever reading altered a value that the writer puts out.
  const auto again = read->to_json_pretty();
  if (!again || *again != *written) fuzzing::broken("writing what was read changes the bytes");
  return 0;
}
