#pragma once
// Reading a table into records and cells, in one pass over each record: physical lines end at
// LF, CR LF or a lone CR; a line break inside a quoted cell continues the record (as a line
// feed); a double quote opens a quoted cell only at the start of a cell (after blanks), so the
// inch mark of 5" screen is an ordinary character; inside quotes two double quotes are one and
// a single one closes, and what follows the closing quote is read on in the same cell. Every
// step looks at each byte a bounded number of times, so a table takes time in proportion to
// its length, whatever its shape.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen::batch {

// Whether a cell starts with "WIFI:" or "BEGIN:" in any ASCII letter case.
bool starts_with_code_text(std::string_view cell);
// Whether classify_cell gives a Link, Email or Phone, found without building the payload.
bool classifies_as_address(std::string_view cell);

// The trimmed cells of one record, kept one after another in one text with the separator
// between them: a run of neighbouring cells is then one view, joined as the table wrote them.
class Cells {
 public:
  std::size_t size() const { return starts_.size() + pending_; }
  std::string_view operator[](std::size_t index) const { return span(index, index + 1); }
  // Cells first .. last - 1 with the separator between them.
  std::string_view span(std::size_t first, std::size_t last) const;
  std::string_view from(std::size_t first) const { return span(first, size()); }
  // Empty cells at the end go, down to `fewest` cells.
  void drop_empty_tail(std::size_t fewest);

  // Filled by the reader. A record starts with one empty open cell; text goes into the open
  // cell; ending a cell trims it. With merge_code_text, the first cell that starts with a code
  // text takes in every cell after it, joined with the separator: a ';' table cuts a Wi-Fi
  // text at its own semicolons.
  void clear(bool merge_code_text);
  void reserve(std::size_t bytes) { joined_.reserve(bytes); }
  void append(std::string_view piece) { joined_ += piece; }
  void append(char c) { joined_ += c; }
  void append(std::size_t count, char c) { joined_.append(count, c); }
  // Appends quoted text with each line end (LF, CR LF, lone CR) as a line feed; returns how
  // many line ends it held.
  std::size_t append_lines(std::string_view piece);
  void drop_open_cell() { joined_.resize(open_start_); }
  void end_cell();
  // The separator ends the open cell (end_cell first) and opens `count` cells, of which all
  // but the last are empty.
  void start_cells(char separator, std::size_t count);

 private:
  std::size_t start_of(std::size_t index) const;
  void keep(std::size_t count);
  std::string joined_;
  // Where each cell starts, up to the last one that is not empty (and the first cell); the
  // empty cells after it are only counted, one byte after the other, so that a row of
  // separators alone costs no list.
  std::vector<std::size_t> starts_;
  std::size_t pending_ = 0;
  std::size_t open_start_ = 0;  // after the last end_cell: where the last cell starts
  bool merge_code_text_ = false;
  bool merging_ = false;  // the last listed cell starts with a code text and takes in the rest
};

// Cuts a text (after its leading byte-order marks) into records, reading quotes as a table
// separated by `separator` does.
class RecordReader {
 public:
  RecordReader(std::string_view text, char separator);

  // The next record's cells; false at the end of the text. With skip_empty_lines, records of
  // an empty line are passed over (they count in the line numbers).
  bool next(Cells& cells, bool skip_empty_lines = false);
  // Of the record just read: its first line (1-based) and whether its text is only white space.
  unsigned line() const { return line_; }
  bool blank() const { return blank_; }

  // The next record without its cells: the number of separators outside quotes before its
  // first code text ("WIFI:", "BEGIN:"), and whether that part is only white space. False at
  // the end of the text. Line numbers are not kept.
  struct Count {
    std::size_t separators = 0;
    bool blank_before_code = true;
  };
  bool next_count(Count& count);

 private:
  template <class Sink>
  bool read(Sink& sink);
  template <class Sink>
  void take(Sink& sink, std::size_t begin, std::size_t end, bool quoted);
  std::size_t next_stop(std::size_t at) const;  // separator, quote or line end outside quotes
  std::size_t line_end(std::size_t at) const;   // the position after the line end at `at`
  void unblank(std::size_t at);
  std::size_t next_code_text();

  static constexpr std::size_t UNKNOWN = static_cast<std::size_t>(-1);
  std::string_view text_;
  char separator_;
  bool separator_is_blank_;  // a tab
  std::array<std::uint64_t, 4> stop_patterns_{};
  std::size_t position_ = 0;
  std::size_t next_code_ = UNKNOWN;
  unsigned next_line_ = 1;
  unsigned line_ = 0;
  bool blank_ = true;       // the record so far is only white space
  bool blank_cell_ = true;  // the open cell so far is only white space
  std::size_t first_content_ = 0;
};

// The separator of the whole text: tab, ',' or ';', chosen from its first five records.
char choose_separator(std::string_view text);

}  // namespace quillfen::batch
