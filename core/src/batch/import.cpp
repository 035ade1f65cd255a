#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch.hpp"
#include "records.hpp"
#include "text.hpp"

namespace quillfen::batch {
namespace {

// Spreadsheets write a separator for every column of the widest row; those empty cells carry
// nothing. A name and its content keep their two places ("Name only," stays without content).
void settle_cells(Cells& cells) {
  cells.drop_empty_tail(2);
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

// Header words of the five interface languages, as each language's own interface names the
// fields. Not "adresse": the French and German forms call a contact's postal address so; and
// not German "Art", which is also an English word of the kind a list of links begins with.
constexpr ColumnWord column_words[] = {
    {"name", ColumnRole::Name},
    {"label", ColumnRole::Name},
    {"title", ColumnRole::Name},
    {"item", ColumnRole::Name},
    {"nombre", ColumnRole::Name},
    {"etiqueta", ColumnRole::Name},
    {"nom", ColumnRole::Name},
    {"étiquette", ColumnRole::Name},
    {"nome", ColumnRole::Name},
    {"bezeichnung", ColumnRole::Name},
    {"titel", ColumnRole::Name},

    {"type", ColumnRole::Type},
    {"kind", ColumnRole::Type},
    {"tipo", ColumnRole::Type},
    {"typ", ColumnRole::Type},

    {"url", ColumnRole::Link},
    {"link", ColumnRole::Link},
    {"website", ColumnRole::Link},
    {"site", ColumnRole::Link},
    {"web", ColumnRole::Link},
    {"web address", ColumnRole::Link},
    {"enlace", ColumnRole::Link},
    {"sitio web", ColumnRole::Link},
    {"dirección web", ColumnRole::Link},
    {"lien", ColumnRole::Link},
    {"site web", ColumnRole::Link},
    {"adresse web", ColumnRole::Link},
    {"endereço da web", ColumnRole::Link},
    {"webadresse", ColumnRole::Link},
    {"webseite", ColumnRole::Link},
    {"internetseite", ColumnRole::Link},

    {"text", ColumnRole::Text},
    {"content", ColumnRole::Text},
    {"data", ColumnRole::Text},
    {"plain text", ColumnRole::Text},
    {"texto", ColumnRole::Text},
    {"texto simple", ColumnRole::Text},
    {"texte", ColumnRole::Text},
    {"texte brut", ColumnRole::Text},
    {"texto simples", ColumnRole::Text},
    {"inhalt", ColumnRole::Text},
    {"reiner text", ColumnRole::Text},

    {"phone", ColumnRole::Phone},
    {"tel", ColumnRole::Phone},
    {"telephone", ColumnRole::Phone},
    {"teléfono", ColumnRole::Phone},
    {"téléphone", ColumnRole::Phone},
    {"telefone", ColumnRole::Phone},
    {"telefon", ColumnRole::Phone},

    {"email", ColumnRole::Email},
    {"e-mail", ColumnRole::Email},
    {"mail", ColumnRole::Email},
    {"correo", ColumnRole::Email},

    {"ssid", ColumnRole::Ssid},
    {"wifi", ColumnRole::Ssid},
    {"wi-fi", ColumnRole::Ssid},
    {"network", ColumnRole::Ssid},
    {"network name", ColumnRole::Ssid},
    {"red", ColumnRole::Ssid},
    {"nombre de la red", ColumnRole::Ssid},
    {"réseau", ColumnRole::Ssid},
    {"nom du réseau", ColumnRole::Ssid},
    {"rede", ColumnRole::Ssid},
    {"nome da rede", ColumnRole::Ssid},
    {"wlan", ColumnRole::Ssid},
    {"netzwerk", ColumnRole::Ssid},
    {"netzwerkname", ColumnRole::Ssid},

    {"password", ColumnRole::Password},
    {"pass", ColumnRole::Password},
    {"contraseña", ColumnRole::Password},
    {"mot de passe", ColumnRole::Password},
    {"senha", ColumnRole::Password},
    {"passwort", ColumnRole::Password},
    {"kennwort", ColumnRole::Password},

    {"security", ColumnRole::Security},
    {"seguridad", ColumnRole::Security},
    {"sécurité", ColumnRole::Security},
    {"segurança", ColumnRole::Security},
    {"sicherheit", ColumnRole::Security},
    {"verschlüsselung", ColumnRole::Security},

    {"message", ColumnRole::Message},
    {"sms", ColumnRole::Message},
    {"mensaje", ColumnRole::Message},
    {"mensagem", ColumnRole::Message},
    {"nachricht", ColumnRole::Message},

    {"subject", ColumnRole::Subject},
    {"asunto", ColumnRole::Subject},
    {"sujet", ColumnRole::Subject},
    {"objet", ColumnRole::Subject},
    {"assunto", ColumnRole::Subject},
    {"betreff", ColumnRole::Subject},
};

consteval bool no_word_twice() {
  for (std::size_t i = 0; i < std::size(column_words); ++i) {
    for (std::size_t k = i + 1; k < std::size(column_words); ++k) {
      if (column_words[i].word == column_words[k].word) return false;
    }
  }
  return true;
}
static_assert(no_word_twice(), "a column word has one role");

constexpr std::uint32_t word_hash(std::string_view word) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// An open-addressing table of the words (index + 1, 0 for a free slot): a wide header is read
// cell by cell, so each lookup is one hash and mostly one comparison.
constexpr std::size_t WORD_SLOTS = 256;
static_assert(std::size(column_words) < WORD_SLOTS / 2);
constexpr auto word_slots = [] {
  std::array<std::uint8_t, WORD_SLOTS> slots{};
  for (std::size_t i = 0; i < std::size(column_words); ++i) {
    std::size_t slot = word_hash(column_words[i].word) % WORD_SLOTS;
    while (slots[slot] != 0) slot = (slot + 1) % WORD_SLOTS;
    slots[slot] = static_cast<std::uint8_t>(i + 1);
  }
  return slots;
}();

// The part of the text from its first letter or digit to its last (empty when it has none);
// none once that part is longer than `limit` bytes, found without reading the rest.
std::optional<std::string_view> alphanumeric_part(std::string_view text,
                                                  std::size_t limit = std::string_view::npos) {
  std::size_t begin = text.size(), end = 0;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    if (text::is_alphanumeric(text::next_scalar(text, position))) {
      begin = std::min(begin, start);
      end = position;
      if (end - begin > limit) return std::nullopt;
    }
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

// A header word: lower case, without punctuation at the ends ("URL:" and "[Name]" still match);
// empty when the cell cannot be one. No column word is anywhere near `longest` bytes, so a long
// data cell is not lower-cased whole.
class HeaderWord {
 public:
  explicit HeaderWord(std::string_view cell) {
    const std::string_view text = text::trim(cell);
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
      // Found from both ends; lower-casing ASCII keeps letters and digits where they are.
      const auto first = std::find_if(text.begin(), text.end(), text::is_ascii_alphanumeric);
      if (first == text.end()) return;
      const auto last =
          std::find_if(text.rbegin(), text.rend(), text::is_ascii_alphanumeric).base();
      if (last - first > static_cast<std::ptrdiff_t>(LONGEST)) return;
      size_ = static_cast<std::size_t>(last - first);
      std::transform(first, last, ascii_.begin(), [](char c) { return text::ascii_lower(c); });
      return;
    }
    const std::optional<std::string_view> part = alphanumeric_part(text, LONGEST);
    if (!part || part->empty()) return;
    // Lower-casing changes bytes, so the ends are found again in the lower-cased text.
    other_ = std::string(*alphanumeric_part(text::to_lower(*part)));
  }

  std::string_view view() const {
    return other_.empty() ? std::string_view(ascii_.data(), size_) : std::string_view(other_);
  }

 private:
  static constexpr std::size_t LONGEST = 64;
  std::array<char, LONGEST> ascii_{};
  std::size_t size_ = 0;
  std::string other_;
};

ColumnRole role_of(std::string_view cell) {
  if (cell.empty()) return ColumnRole::None;
  const HeaderWord header_word(cell);
  const std::string_view word = header_word.view();
  if (word.empty()) return ColumnRole::None;
  for (std::size_t slot = word_hash(word) % WORD_SLOTS; word_slots[slot] != 0;
       slot = (slot + 1) % WORD_SLOTS) {
    const ColumnWord& entry = column_words[word_slots[slot] - 1];
    if (entry.word == word) return entry.role;
  }
  return ColumnRole::None;
}

// Whether the record is a header; `roles` gets the role of each cell.
bool read_header(const Cells& cells, std::vector<ColumnRole>& roles) {
  roles.clear();
  std::size_t with_role = 0;
  bool other_than_name = false;
  std::string_view previous;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // A cell like the one before it has its role.
    const std::string_view cell = cells[i];
    roles.push_back(i > 0 && cell == previous ? roles.back() : role_of(cell));
    previous = cell;
    if (roles.back() != ColumnRole::None) ++with_role;
    if (roles.back() != ColumnRole::Name) other_than_name = true;
    // Past half the cells without a role it cannot be a header any more.
    if (2 * (i + 1 - with_role) > cells.size()) return false;
  }
  return with_role > 0 && 2 * with_role >= cells.size() && other_than_name;
}

struct Content {
  std::string name;
  Payload payload;
};

class HeaderRow {
 public:
  HeaderRow(const std::vector<ColumnRole>& roles, const Cells& cells)
      : roles_(roles), cells_(cells) {}

  // The first filled cell of a column with this role.
  std::string cell(ColumnRole role) const {
    for (std::size_t i = 0; i < columns(); ++i) {
      if (roles_[i] == role && !cells_[i].empty()) return std::string(cells_[i]);
    }
    return {};
  }

  // The first filled cell outside the name and type columns that passes the test.
  template <class Test>
  std::optional<std::string> first_content_cell(Test test) const {
    for (std::size_t i = 0; i < columns(); ++i) {
      if (roles_[i] == ColumnRole::Name || roles_[i] == ColumnRole::Type) continue;
      if (test(cells_[i])) return std::string(cells_[i]);
    }
    return std::nullopt;
  }

 private:
  std::size_t columns() const { return std::min(roles_.size(), cells_.size()); }
  const std::vector<ColumnRole>& roles_;
  const Cells& cells_;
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

Content row_under_header(const std::vector<ColumnRole>& roles, const Cells& cells) {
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
        text = row.first_content_cell([](std::string_view cell) { return !cell.empty(); })
                   .value_or("");
      }
      content.payload = Payload::Text{std::move(text)};
      break;
    }
  }
  return content;
}

std::optional<Content> row_without_header(const Cells& cells) {
  if (cells.size() == 1) {
    if (cells[0].empty()) return std::nullopt;
    return Content{"", classify_cell(cells[0])};
  }
  // B is all the other cells, joined with the separator.
  const std::string_view a = cells[0], b = cells.from(1);
  const bool b_empty = text::trim(b).empty();
  if (a.empty()) {
    if (b_empty) return std::nullopt;
    return Content{"", classify_cell(b)};
  }
  // A table number beside a web address names the link, whichever comes first.
  if (classifies_as_address(b)) return Content{std::string(a), classify_cell(b)};
  if (classifies_as_address(a)) return Content{std::string(b), classify_cell(a)};
  if (b_empty) return std::nullopt;
  return Content{std::string(a), classify_cell(b)};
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

Table parse_table(std::string_view text) {
  // The first records choose the separator; then the text is read with it, since where a
  // quoted cell may start depends on the separator.
  const char separator = choose_separator(text);
  RecordReader reader(text, separator);
  Table table;
  std::optional<std::vector<ColumnRole>> header;
  std::vector<ColumnRole> roles;
  Cells cells;
  while (reader.next(cells, true)) {
    if (reader.blank()) continue;
    settle_cells(cells);
    if (!header && table.rows.empty()) {
      if (read_header(cells, roles)) {
        header = std::move(roles);
        continue;
      }
    }
    std::optional<Content> content;
    if (header)
      content = row_under_header(*header, cells);
    else
      content = row_without_header(cells);
    if (!content) continue;
    if (table.rows.size() >= MAX_ROWS) {
      table.first_line_left_out = reader.line();
      break;
    }
    table.rows.push_back(build_row(std::move(*content), reader.line()));
  }
  return table;
}

std::vector<BatchRow> parse_rows(std::string_view text) {
  return parse_table(text).rows;
}

}  // namespace quillfen::batch
