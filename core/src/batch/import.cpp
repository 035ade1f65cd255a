#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "batch.hpp"
#include "text.hpp"

namespace quillfen::batch {
namespace {

// One or more physical lines; a quoted cell may hold line breaks.
struct Record {
  unsigned line = 0;
  std::string text;
};

// Reads a record with the quoting rules: a double quote opens a quoted cell only at the start
// of a cell (after blanks), so the inch mark of 5" screen is an ordinary character; inside
// quotes two double quotes are one and a single one closes. Fed piece by piece, it tells the
// record reader whether a line break falls inside a quoted cell.
class CellScanner {
 public:
  explicit CellScanner(std::string_view separators) : stops_(separators) { stops_ += '"'; }

  // Hands each piece of cell text to on_text, calls on_cell_end at every separator outside
  // quotes, and on_open when a quote opens (the blanks collected before it are dropped).
  template <class OnText, class OnCellEnd, class OnOpen>
  void read(std::string_view text, OnText on_text, OnCellEnd on_cell_end, OnOpen on_open) {
    std::size_t i = 0;
    while (i < text.size()) {
      if (state_ == State::QuoteInside) {
        if (text[i] == '"') {
          on_text(std::string_view("\""));
          blank_ = false;
          state_ = State::Inside;
          ++i;
        } else {
          state_ = State::Outside;  // the character after a closing quote is read again
        }
        continue;
      }
      const bool inside = state_ == State::Inside;
      const std::size_t stop = inside ? text.find('"', i) : text.find_first_of(stops_, i);
      const std::string_view piece = text.substr(i, std::min(stop, text.size()) - i);
      if (blank_ && !text::trim(piece).empty()) blank_ = false;
      on_text(piece);
      if (stop == std::string_view::npos) return;
      i = stop + 1;
      if (inside) {
        state_ = State::QuoteInside;
      } else if (text[stop] != '"') {
        on_cell_end();
        blank_ = true;
      } else if (blank_) {
        on_open();
        state_ = State::Inside;
      } else {
        on_text(std::string_view("\""));
      }
    }
  }

  // Whether the text read so far ends inside a quoted cell (a quote just read may close it).
  bool inside_quotes() const { return state_ == State::Inside; }

 private:
  enum class State { Outside, Inside, QuoteInside };
  std::string stops_;
  State state_ = State::Outside;
  bool blank_ = true;  // the cell so far is empty or only white space
};

// Cuts the text into records lazily, so that reading stops with the last row it needs.
class RecordReader {
 public:
  // A line break inside a quoted cell continues the record; cells end at any of the separators.
  RecordReader(std::string_view text, std::string_view separators)
      : text_(text), separators_(separators) {
    while (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
  }

  std::optional<Record> next() {
    if (position_ >= text_.size()) return std::nullopt;
    Record record{next_line_number_, {}};
    CellScanner scanner(separators_);
    const auto ignore = [](auto...) {};
    bool first = true;
    while (position_ < text_.size() && (first || scanner.inside_quotes())) {
      const std::string_view line = take_line();
      if (!first) {
        record.text += '\n';
        scanner.read("\n", ignore, ignore, ignore);
      }
      record.text += line;
      scanner.read(line, ignore, ignore, ignore);
      first = false;
    }
    return record;
  }

 private:
  std::string_view take_line() {
    ++next_line_number_;
    const std::size_t end = text_.find('\n', position_);
    std::string_view line;
    if (end == std::string_view::npos) {
      line = text_.substr(position_);
      position_ = text_.size();
    } else {
      line = text_.substr(position_, end - position_);
      if (line.ends_with('\r')) line.remove_suffix(1);
      position_ = end + 1;
    }
    return line;
  }

  std::string_view text_;
  std::string_view separators_;
  std::size_t position_ = 0;
  unsigned next_line_number_ = 1;
};

// Any of the three separators may end a cell while the separator is not yet chosen.
constexpr std::string_view any_separator = "\t,;";

char choose_separator(const std::vector<Record>& sample) {
  std::string joined;
  std::optional<std::string_view> first_record;
  for (const Record& record : sample) {
    const std::string_view text = record.text;
    // Semicolons and commas inside a Wi-Fi or vCard text say nothing about the table.
    const std::string_view piece = text.substr(0, find_code_text(text).value_or(text.size()));
    if (!first_record && !text::trim(text).empty()) first_record = piece;
    joined += piece;
    joined += '\n';
  }
  if (joined.find('\t') != std::string::npos) return '\t';
  // A ';' table writes prices and decimals with commas ("3,50 €"): its first line tells.
  if (first_record && first_record->find(';') != std::string_view::npos &&
      first_record->find(',') == std::string_view::npos) {
    return ';';
  }
  for (char separator : {',', ';'}) {
    if (joined.find(separator) != std::string::npos) return separator;
  }
  return ',';
}

bool starts_with_code_text(std::string_view text) {
  return text::starts_with_ignoring_case(text, "WIFI:") ||
         text::starts_with_ignoring_case(text, "BEGIN:");
}

std::vector<std::string> split_cells(std::string_view record, char separator) {
  std::vector<std::string> cells;
  std::string cell;
  CellScanner scanner(std::string_view(&separator, 1));
  scanner.read(
      record, [&](std::string_view piece) { cell += piece; },
      [&] {
        cells.emplace_back(text::trim(cell));
        cell.clear();
      },
      [&] { cell.clear(); });
  cells.emplace_back(text::trim(cell));

  if (separator == ';') {
    // A Wi-Fi text was cut at its own semicolons: make it one cell again.
    const auto code = std::find_if(cells.begin(), cells.end(),
                                   [](const std::string& c) { return starts_with_code_text(c); });
    if (code != cells.end() && code + 1 != cells.end()) {
      std::string whole = *code;
      for (auto rest = code + 1; rest != cells.end(); ++rest) whole += ';' + *rest;
      cells.erase(code, cells.end());
      cells.push_back(std::move(whole));
    }
  }
  // Spreadsheets write a separator for every column of the widest row; those empty cells carry
  // nothing. A name and its content keep their two places ("Name only," stays without content).
  while (cells.size() > 2 && cells.back().empty()) cells.pop_back();
  return cells;
}

enum class ColumnRole : std::uint8_t {
  Name = 0,
  Type = 1,
  Link = 2,
  Text = 3,
  Phone = 4,
  Email = 5,
  Ssid = 6,
  Password = 7,
  Security = 8,
  Message = 9,
  Subject = 10,
  None = 255,
};

struct ColumnWord {
  std::string_view word;
  ColumnRole role;
};

// Header words of the five interface languages.
constexpr ColumnWord column_words[] = {
    {"name", ColumnRole::Name},           {"nom", ColumnRole::Name},
    {"nombre", ColumnRole::Name},         {"label", ColumnRole::Name},
    {"etiqueta", ColumnRole::Name},       {"étiquette", ColumnRole::Name},
    {"title", ColumnRole::Name},          {"item", ColumnRole::Name},
    {"type", ColumnRole::Type},           {"kind", ColumnRole::Type},
    {"tipo", ColumnRole::Type},           {"url", ColumnRole::Link},
    {"link", ColumnRole::Link},           {"lien", ColumnRole::Link},
    {"enlace", ColumnRole::Link},         {"website", ColumnRole::Link},
    {"site", ColumnRole::Link},           {"web", ColumnRole::Link},
    {"text", ColumnRole::Text},           {"texto", ColumnRole::Text},
    {"texte", ColumnRole::Text},          {"content", ColumnRole::Text},
    {"data", ColumnRole::Text},           {"phone", ColumnRole::Phone},
    {"tel", ColumnRole::Phone},           {"telephone", ColumnRole::Phone},
    {"telefone", ColumnRole::Phone},      {"teléfono", ColumnRole::Phone},
    {"téléphone", ColumnRole::Phone},     {"email", ColumnRole::Email},
    {"e-mail", ColumnRole::Email},        {"mail", ColumnRole::Email},
    {"correo", ColumnRole::Email},        {"ssid", ColumnRole::Ssid},
    {"wifi", ColumnRole::Ssid},           {"wi-fi", ColumnRole::Ssid},
    {"network", ColumnRole::Ssid},        {"red", ColumnRole::Ssid},
    {"réseau", ColumnRole::Ssid},         {"password", ColumnRole::Password},
    {"pass", ColumnRole::Password},       {"senha", ColumnRole::Password},
    {"contraseña", ColumnRole::Password}, {"mot de passe", ColumnRole::Password},
    {"security", ColumnRole::Security},   {"seguridad", ColumnRole::Security},
    {"sécurité", ColumnRole::Security},   {"message", ColumnRole::Message},
    {"mensaje", ColumnRole::Message},     {"sms", ColumnRole::Message},
    {"subject", ColumnRole::Subject},     {"asunto", ColumnRole::Subject},
    {"sujet", ColumnRole::Subject},
};

// The text without what is neither letter nor digit at its ends.
std::string_view strip_non_alphanumeric(std::string_view text) {
  std::size_t begin = text.size(), end = 0;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    if (text::is_alphanumeric(text::next_scalar(text, position))) {
      begin = std::min(begin, start);
      end = position;
    }
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

// Lower case, without punctuation at the ends ("URL:" and "[Name]" still match).
std::string header_word(std::string_view cell) {
  // No column word is anywhere near this long, so a long data cell is not lower-cased whole.
  constexpr std::size_t longest = 64;
  const std::string_view text = text::trim(cell);
  std::size_t begin = text.size(), end = 0;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    if (text::is_alphanumeric(text::next_scalar(text, position))) {
      begin = std::min(begin, start);
      end = position;
      if (end - begin > longest) return {};
    }
  }
  if (begin >= end) return {};
  return std::string(strip_non_alphanumeric(text::to_lower(text.substr(begin, end - begin))));
}

ColumnRole role_of(std::string_view cell) {
  const std::string word = header_word(cell);
  for (const ColumnWord& entry : column_words) {
    if (entry.word == word) return entry.role;
  }
  return ColumnRole::None;
}

// The roles of a header record, or none when the record is data.
std::optional<std::vector<ColumnRole>> read_header(const std::vector<std::string>& cells) {
  std::vector<ColumnRole> roles;
  std::size_t with_role = 0;
  bool other_than_name = false;
  for (const std::string& cell : cells) {
    roles.push_back(role_of(cell));
    if (roles.back() != ColumnRole::None) ++with_role;
    if (roles.back() != ColumnRole::Name) other_than_name = true;
  }
  if (with_role == 0 || 2 * with_role < cells.size() || !other_than_name) return std::nullopt;
  return roles;
}

struct Content {
  std::string name;
  Payload payload;
};

class HeaderRow {
 public:
  HeaderRow(const std::vector<ColumnRole>& roles, const std::vector<std::string>& cells)
      : roles_(roles), cells_(cells) {}

  // The first filled cell of a column with this role.
  std::string cell(ColumnRole role) const {
    for (std::size_t i = 0; i < columns(); ++i) {
      if (roles_[i] == role && !cells_[i].empty()) return cells_[i];
    }
    return {};
  }

  // The first filled cell outside the name and type columns that passes the test.
  template <class Test>
  std::optional<std::string> first_content_cell(Test test) const {
    for (std::size_t i = 0; i < columns(); ++i) {
      if (roles_[i] == ColumnRole::Name || roles_[i] == ColumnRole::Type) continue;
      if (test(cells_[i])) return cells_[i];
    }
    return std::nullopt;
  }

 private:
  std::size_t columns() const { return std::min(roles_.size(), cells_.size()); }
  const std::vector<ColumnRole>& roles_;
  const std::vector<std::string>& cells_;
};

std::optional<PayloadKind> stated_kind(std::string_view type_cell) {
  static constexpr std::pair<std::string_view, PayloadKind> type_words[] = {
      {"url", PayloadKind::Link},         {"link", PayloadKind::Link},
      {"menu", PayloadKind::Link},        {"website", PayloadKind::Link},
      {"review", PayloadKind::Review},    {"wifi", PayloadKind::Wifi},
      {"wi-fi", PayloadKind::Wifi},       {"email", PayloadKind::Email},
      {"e-mail", PayloadKind::Email},     {"tel", PayloadKind::Phone},
      {"phone", PayloadKind::Phone},      {"sms", PayloadKind::Sms},
      {"text message", PayloadKind::Sms}, {"text", PayloadKind::Text},
  };
  const std::string word = text::to_lower(text::trim(type_cell));
  for (const auto& [type_word, kind] : type_words) {
    if (word == type_word) return kind;
  }
  return std::nullopt;
}

WifiSecurity security_of(std::string_view cell, std::string_view password) {
  const std::string lower = text::to_lower(cell);
  const auto holds = [&](std::string_view word) { return lower.find(word) != std::string::npos; };
  if (holds("wep")) return WifiSecurity::Wep;
  if (password.empty()) return WifiSecurity::Open;
  if (holds("open") || holds("none") || holds("nopass")) return WifiSecurity::Open;
  return WifiSecurity::Wpa;
}

Content row_under_header(const std::vector<ColumnRole>& roles,
                         const std::vector<std::string>& cells) {
  using Role = ColumnRole;
  const HeaderRow row(roles, cells);
  Content content{row.cell(Role::Name), Payload::Text{}};
  if (auto code = row.first_content_cell(starts_with_code_text)) {
    content.payload = classify_cell(*code);
    return content;
  }
  std::optional<PayloadKind> kind = stated_kind(row.cell(Role::Type));
  if (!kind) {
    if (!row.cell(Role::Ssid).empty())
      kind = PayloadKind::Wifi;
    else if (!row.cell(Role::Link).empty())
      kind = PayloadKind::Link;
    else if (!row.cell(Role::Email).empty())
      kind = PayloadKind::Email;
    else if (!row.cell(Role::Phone).empty())
      kind = row.cell(Role::Message).empty() ? PayloadKind::Phone : PayloadKind::Sms;
    else
      kind = PayloadKind::Text;
  }
  switch (*kind) {
    case PayloadKind::Link:
    case PayloadKind::Review: {
      std::string url = row.cell(Role::Link);
      if (url.empty()) url = row.cell(Role::Text);
      content.payload =
          *kind == PayloadKind::Link ? Payload(Payload::Link{url}) : Payload(Payload::Review{url});
      break;
    }
    case PayloadKind::Wifi: {
      std::string password = row.cell(Role::Password);
      const WifiSecurity security = security_of(row.cell(Role::Security), password);
      content.payload = Payload::Wifi{row.cell(Role::Ssid), std::move(password), security, false};
      break;
    }
    case PayloadKind::Email:
      content.payload =
          Payload::Email{row.cell(Role::Email), row.cell(Role::Subject), row.cell(Role::Message)};
      break;
    case PayloadKind::Phone:
      content.payload = Payload::Phone{row.cell(Role::Phone)};
      break;
    case PayloadKind::Sms:
      content.payload = Payload::Sms{row.cell(Role::Phone), row.cell(Role::Message)};
      break;
    default: {
      std::string text = row.cell(Role::Text);
      if (text.empty()) {
        text = row.first_content_cell([](const std::string& cell) { return !cell.empty(); })
                   .value_or("");
      }
      content.payload = Payload::Text{std::move(text)};
      break;
    }
  }
  return content;
}

bool is_address_kind(const Payload& payload) {
  const PayloadKind kind = payload.kind();
  return kind == PayloadKind::Link || kind == PayloadKind::Email || kind == PayloadKind::Phone;
}

std::optional<Content> row_without_header(const std::vector<std::string>& cells, char separator) {
  std::string name, content;
  if (cells.size() == 1) {
    content = cells[0];
  } else {
    const std::string& a = cells[0];
    std::string b = cells[1];
    for (std::size_t i = 2; i < cells.size(); ++i) b += separator + cells[i];
    // A table number beside a web address names the link, whichever comes first.
    if (a.empty()) {
      content = std::move(b);
    } else if (is_address_kind(classify_cell(b))) {
      name = a, content = std::move(b);
    } else if (is_address_kind(classify_cell(a))) {
      name = std::move(b), content = a;
    } else {
      name = a, content = std::move(b);
    }
  }
  if (text::trim(content).empty()) return std::nullopt;
  return Content{std::move(name), classify_cell(content)};
}

BatchRow build_row(Content content, unsigned line) {
  BatchRow row;
  row.name =
      text::trim(content.name).empty() ? payload::label(content.payload) : std::move(content.name);
  const auto encoded = payload::encode(content.payload);
  if (encoded) {
    row.result = std::move(content.payload);
  } else {
    row.result = std::unexpected(encoded.error());
  }
  row.line = line;
  return row;
}

}  // namespace

std::vector<BatchRow> parse_rows(std::string_view text) {
  // The first five records choose the separator; then the text is read again with it, since
  // where a quoted cell may start depends on the separator.
  std::vector<Record> sample;
  RecordReader sample_reader(text, any_separator);
  while (sample.size() < 5) {
    std::optional<Record> record = sample_reader.next();
    if (!record) break;
    sample.push_back(std::move(*record));
  }
  const char separator = choose_separator(sample);
  sample.clear();

  RecordReader reader(text, std::string_view(&separator, 1));
  std::vector<BatchRow> rows;
  std::optional<std::vector<ColumnRole>> header;
  while (true) {
    std::optional<Record> record = reader.next();
    if (!record) break;
    if (text::trim(record->text).empty()) continue;
    const std::vector<std::string> cells = split_cells(record->text, separator);
    if (!header && rows.empty()) {
      if ((header = read_header(cells))) continue;
    }
    if (rows.size() >= MAX_ROWS) break;
    if (header) {
      rows.push_back(build_row(row_under_header(*header, cells), record->line));
    } else if (std::optional<Content> content = row_without_header(cells, separator)) {
      rows.push_back(build_row(std::move(*content), record->line));
    }
  }
  return rows;
}

}  // namespace quillfen::batch
