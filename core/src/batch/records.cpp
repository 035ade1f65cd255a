#include "records.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "batch.hpp"
#include "text.hpp"

namespace quillfen::batch {
namespace {

// A byte that is neither white space nor part of a longer character.
bool visible_ascii(char c) {
  const auto value = static_cast<unsigned char>(c);
  return value > 0x20 && value < 0x80;
}

// Where the text's first character that is not white space starts; npos when there is none.
std::size_t first_content(std::string_view text) {
  if (text.empty()) return std::string_view::npos;
  if (visible_ascii(text.front())) return 0;
  const std::string_view content = text::trim(text);
  return content.empty() ? std::string_view::npos
                         : static_cast<std::size_t>(content.data() - text.data());
}

// Keeps the cells.
struct CellSink {
  Cells& cells;
  char mark;  // the separator

  void text(std::string_view piece) { cells.append(piece); }
  void text(char c) { cells.append(c); }
  void quotes(std::size_t count) { cells.append(count, '"'); }
  std::size_t quoted_text(std::string_view piece) { return cells.append_lines(piece); }
  void open() { cells.drop_open_cell(); }
  void separators(std::size_t, std::size_t count) { cells.start_cells(mark, count); }
};

// Counts the separators before `code`, where the record's first code text starts: semicolons
// and commas inside a Wi-Fi or vCard text say nothing about the table.
struct CountSink {
  std::size_t code;
  std::size_t counted = 0;

  void text(std::string_view) {}
  void text(char) {}
  void quotes(std::size_t) {}
  std::size_t quoted_text(std::string_view) { return 0; }
  void open() {}
  void separators(std::size_t at, std::size_t count) {
    if (at < code) counted += std::min(count, code - at);
  }
};

}  // namespace

bool starts_with_code_text(std::string_view cell) {
  return text::starts_with_ignoring_case(cell, "WIFI:") ||
         text::starts_with_ignoring_case(cell, "BEGIN:");
}

std::size_t Cells::start_of(std::size_t index) const {
  if (index < starts_.size()) return starts_[index];
  // The counted empty cells at the end, the last of which starts at open_start_.
  return open_start_ + 1 + (index - starts_.size()) - pending_;
}

std::string_view Cells::span(std::size_t first, std::size_t last) const {
  if (first >= last) return {};
  const std::size_t begin = start_of(first);
  const std::size_t end = last < size() ? start_of(last) - 1 : joined_.size();
  return std::string_view(joined_).substr(begin, end - begin);
}

void Cells::keep(std::size_t count) {
  if (count >= size()) return;
  const std::size_t end = count == 0 ? 0 : start_of(count) - 1;
  while (starts_.size() < count) {
    starts_.push_back(start_of(starts_.size()));
    --pending_;
  }
  starts_.resize(count);
  pending_ = 0;
  joined_.resize(end);
}

void Cells::drop_empty_tail(std::size_t fewest) {
  // Every counted cell is empty; the listed ones end with one that is not (or the first).
  std::size_t count = size();
  if (pending_ > 0) count = std::max(fewest, starts_.size());
  while (count > fewest && (*this)[count - 1].empty()) --count;
  keep(count);
}

void Cells::clear(bool merge_code_text) {
  joined_.clear();
  starts_.clear();
  pending_ = 0;
  open_start_ = 0;
  merge_code_text_ = merge_code_text;
  merging_ = false;
}

std::size_t Cells::append_lines(std::string_view piece) {
  if (piece.find('\r') == std::string_view::npos) {
    joined_ += piece;
    return static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
  }
  std::size_t lines = 0;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] == '\r') {
      joined_ += '\n';
      ++lines;
      if (i + 1 < piece.size() && piece[i + 1] == '\n') ++i;
    } else {
      if (piece[i] == '\n') ++lines;
      joined_ += piece[i];
    }
  }
  return lines;
}

void Cells::end_cell() {
  const std::size_t start = open_start_;
  // Most cells begin and end with a visible character.
  if (joined_.size() > start && !(visible_ascii(joined_[start]) && visible_ascii(joined_.back()))) {
    const std::string_view open = std::string_view(joined_).substr(start);
    const std::string_view trimmed = text::trim(open);
    std::memmove(joined_.data() + start, trimmed.data(), trimmed.size());
    joined_.resize(start + trimmed.size());
  }
  if (merging_) return;
  if (joined_.size() == start && !starts_.empty()) {
    ++pending_;
    return;
  }
  for (std::size_t i = pending_; i > 0; --i) starts_.push_back(start - i);
  pending_ = 0;
  starts_.push_back(start);
  if (merge_code_text_ && starts_with_code_text(std::string_view(joined_).substr(start)))
    merging_ = true;
}

void Cells::start_cells(char separator, std::size_t count) {
  end_cell();
  if (!merging_) pending_ += count - 1;
  joined_.append(count, separator);
  open_start_ = joined_.size();
}

RecordReader::RecordReader(std::string_view text, char separator)
    : text_(text),
      separator_(separator),
      separator_is_blank_(text::is_white_space(static_cast<unsigned char>(separator))) {
  while (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
  const char stops[] = {separator, '"', '\n', '\r'};
  for (std::size_t i = 0; i < stop_patterns_.size(); ++i)
    stop_patterns_[i] = 0x0101010101010101ull * static_cast<unsigned char>(stops[i]);
}

std::size_t RecordReader::next_stop(std::size_t at) const {
  const std::size_t size = text_.size();
  const auto is_stop = [&](char c) {
    return c == separator_ || c == '"' || c == '\n' || c == '\r';
  };
  // Cells are mostly short: look at the first bytes one by one.
  for (const std::size_t near = std::min(at + 16, size); at < near; ++at) {
    if (is_stop(text_[at])) return at;
  }
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: a byte equal to a stop character becomes a zero byte of
    // word ^ pattern, and the lowest zero byte is found exactly (later ones may be flagged
    // wrongly, but only the first counts).
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    while (at + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, text_.data() + at, 8);
      std::uint64_t found = 0;
      for (const std::uint64_t pattern : stop_patterns_) {
        const std::uint64_t x = word ^ pattern;
        found |= (x - ones) & ~x & highs;
      }
      if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(found)) / 8;
      at += 8;
    }
  }
  while (at < size && !is_stop(text_[at])) ++at;
  return at;
}

std::size_t RecordReader::line_end(std::size_t at) const {
  return at + (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n' ? 2 : 1);
}

// Remembered, so that a text is searched once, not from every record to its end.
std::size_t RecordReader::next_code_text() {
  if (next_code_ == UNKNOWN || next_code_ < position_) {
    next_code_ =
        position_ + find_code_text(text_.substr(position_)).value_or(text_.size() - position_);
  }
  return next_code_;
}

void RecordReader::unblank(std::size_t at) {
  if (!blank_) return;
  blank_ = false;
  first_content_ = at;
}

template <class Sink>
void RecordReader::take(Sink& sink, std::size_t begin, std::size_t end, bool quoted) {
  if (begin == end) return;
  const std::string_view piece = text_.substr(begin, end - begin);
  if (blank_cell_) {
    if (const std::size_t content = first_content(piece); content != std::string_view::npos) {
      blank_cell_ = false;
      unblank(begin + content);
    }
  }
  if (quoted)
    next_line_ += static_cast<unsigned>(sink.quoted_text(piece));
  else
    sink.text(piece);
}

template <class Sink>
bool RecordReader::read(Sink& sink) {
  const std::size_t size = text_.size();
  if (position_ >= size) return false;
  line_ = next_line_;
  blank_ = true;
  blank_cell_ = true;
  bool inside = false;
  std::size_t at = position_;
  while (at < size) {
    if (inside) {
      // Everything up to the next quote is the cell's, line ends included.
      const void* quote = std::memchr(text_.data() + at, '"', size - at);
      const std::size_t stop =
          quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - text_.data()) : size;
      take(sink, at, stop, true);
      at = stop;
      if (stop == size) break;  // a quote still open ends with the text
      // Each doubled quote is one quote character, however many come in a row.
      std::size_t doubled = 0;
      while (stop + 2 * doubled + 1 < size && text_[stop + 2 * doubled] == '"' &&
             text_[stop + 2 * doubled + 1] == '"') {
        ++doubled;
      }
      if (doubled > 0) {
        sink.quotes(doubled);
        blank_cell_ = false;
        at = stop + 2 * doubled;
      } else {
        inside = false;  // what follows the closing quote is read on in the same cell
        at = stop + 1;
      }
      continue;
    }
    const std::size_t stop = next_stop(at);
    take(sink, at, stop, false);
    at = stop;
    if (stop == size) break;
    const char c = text_[stop];
    if (c == separator_) {
      // A run of separators is a run of empty cells.
      std::size_t run = 1;
      while (stop + run < size && text_[stop + run] == separator_) ++run;
      if (!separator_is_blank_) unblank(stop);
      sink.separators(stop, run);
      blank_cell_ = true;
      at = stop + run;
    } else if (c == '"') {
      unblank(stop);
      // A quote opens a quoted cell only where the cell holds nothing but blanks.
      if (blank_cell_) {
        sink.open();
        inside = true;
      } else {
        sink.text('"');
      }
      at = stop + 1;
    } else {
      at = line_end(stop);
      ++next_line_;
      break;
    }
  }
  position_ = at;
  return true;
}

bool RecordReader::next(Cells& cells, bool skip_empty_lines) {
  if (skip_empty_lines) {
    // Many of them in a row cost no more than a look each.
    while (position_ < text_.size() && (text_[position_] == '\n' || text_[position_] == '\r')) {
      position_ = line_end(position_);
      ++next_line_;
    }
  }
  cells.clear(separator_ == ';');
  CellSink sink{cells, separator_};
  if (!read(sink)) return false;
  cells.end_cell();
  return true;
}

bool RecordReader::next_count(Count& count) {
  if (position_ >= text_.size()) return false;
  CountSink sink{next_code_text()};
  read(sink);
  count.separators = sink.counted;
  count.blank_before_code = blank_ || first_content_ >= sink.code;
  return true;
}

namespace {

struct Sampled {
  RecordReader::Count count;
  bool blank = true;  // the whole record
};

// The first five records (blank ones included) as read with this separator.
std::vector<Sampled> sample(std::string_view text, char separator) {
  std::vector<Sampled> records;
  RecordReader reader(text, separator);
  Sampled record;
  while (records.size() < 5 && reader.next_count(record.count)) {
    record.blank = reader.blank();
    records.push_back(record);
  }
  return records;
}

bool any_separator(const std::vector<Sampled>& records) {
  for (const Sampled& record : records) {
    if (record.count.separators > 0) return true;
  }
  return false;
}

// The number of separators of every record with something before its code text, when they
// all have the same number and it is at least one.
std::optional<std::size_t> steady_count(const std::vector<Sampled>& records) {
  std::optional<std::size_t> steady;
  for (const Sampled& record : records) {
    if (record.count.blank_before_code) continue;
    if (steady && *steady != record.count.separators) return std::nullopt;
    steady = record.count.separators;
  }
  if (steady == std::size_t{0}) return std::nullopt;
  return steady;
}

std::size_t first_record_count(const std::vector<Sampled>& records) {
  for (const Sampled& record : records) {
    if (!record.blank) return record.count.separators;
  }
  return 0;
}

}  // namespace

char choose_separator(std::string_view text) {
  if (any_separator(sample(text, '\t'))) return '\t';
  // Read in this order, a table without semicolons (the most common) is looked at twice.
  const std::vector<Sampled> semicolons = sample(text, ';');
  if (!any_separator(semicolons)) return ',';
  const std::vector<Sampled> commas = sample(text, ',');
  if (!any_separator(commas)) return ';';
  // Both occur: the one that splits every record into the same number of cells, more than one,
  // as Python's csv sniffer does; with both so, the one that makes more cells. A ';' table
  // writes prices and decimals with commas ("3,50 €"), which splits its rows unevenly.
  const std::optional<std::size_t> comma_cells = steady_count(commas),
                                   semicolon_cells = steady_count(semicolons);
  if (comma_cells && semicolon_cells) return *semicolon_cells > *comma_cells ? ';' : ',';
  if (comma_cells) return ',';
  if (semicolon_cells) return ';';
  // Neither: the first record tells.
  return first_record_count(semicolons) > 0 && first_record_count(commas) == 0 ? ';' : ',';
}

}  // namespace quillfen::batch
