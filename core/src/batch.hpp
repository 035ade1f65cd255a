#pragma once
// Batch work: reading a pasted or CSV table into one payload per row, naming the files made
// from the rows, and packing them into a ZIP archive.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "payload.hpp"
#include "types.hpp"

namespace quillfen {

// One row of a batch table: its payload when payload::encode accepts it, else the error, and
// the 1-based line on which the row starts.
struct BatchRow {
  std::string name;
  std::expected<Payload, PayloadError> result;
  unsigned line = 0;
  bool operator==(const BatchRow&) const = default;
};

// One file inside a ZIP archive; the name is UTF-8.
struct ZipEntry {
  std::string name;
  std::vector<std::uint8_t> data;
};

namespace batch {

// Rows read from a table, at most this many.
inline constexpr std::size_t MAX_ROWS = 500;

// The text of an opened table file: UTF-16 with a byte-order mark (little or big endian, as
// spreadsheets write "Unicode text") becomes UTF-8, its invalid sequences U+FFFD; valid UTF-8
// stays as it is; any other bytes are Windows-1252, the code page in which spreadsheets on
// Windows write "CSV (Comma delimited)" for the five interface languages, unless they start with
// a UTF-8 byte-order mark (then invalid sequences become U+FFFD). A byte-order mark stays, as
// U+FEFF, for parse_rows to skip.
std::string table_text(std::string_view bytes);

// The rows of a table, and when rows past MAX_ROWS were left out, the line on which the first
// of them starts.
struct Table {
  std::vector<BatchRow> rows;
  std::optional<unsigned> first_line_left_out;
};
// Every row of the text, valid and invalid, in input order. Never fails; takes time in
// proportion to the length of the text.
Table parse_table(std::string_view text);
// The rows alone.
std::vector<BatchRow> parse_rows(std::string_view text);
// The payload one cell holds when its kind is not stated.
Payload classify_cell(std::string_view cell);
// Earliest byte position of "WIFI:" or "BEGIN:", in any ASCII letter case.
std::optional<std::size_t> find_code_text(std::string_view text);
// At least two bytes, all ASCII letters.
bool letters_only(std::string_view text);

// "001-Cafe-Menu.png" for row index 0 named "Cafe Menu!"; "001.png" when the name has no
// letters or digits.
std::string file_name(std::size_t index, std::string_view name, std::string_view ext);
// A whole archive of stored (uncompressed) entries, in order.
std::vector<std::uint8_t> write_zip(std::span<const ZipEntry> entries);

// The archive of write_zip, byte for byte, made an entry at a time: each entry's bytes go to the
// sink as it is added, and only its directory record is kept until finish writes the directory.
class ZipWriter {
 public:
  explicit ZipWriter(ByteSink sink);
  void add(std::string_view name, std::span<const std::uint8_t> data);
  // The central directory and the end record; nothing may be added after it.
  void finish();

 private:
  void put(std::span<const std::uint8_t> bytes);
  ByteSink sink_;
  std::uint64_t written_ = 0;
  std::size_t count_ = 0;
  std::vector<std::uint8_t> directory_;
  bool finished_ = false;
};

}  // namespace batch
}  // namespace quillfen
