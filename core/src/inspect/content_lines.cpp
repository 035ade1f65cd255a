#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "inspect/content_lines.hpp"
#include "inspect/quoted_printable.hpp"
#include "inspect/split.hpp"
#include "text.hpp"

namespace quillfen::inspect::detail {
namespace {

// One pass from left to right, so that an escaped backslash before an 'n' ("C:\\new")
// stays a backslash and an 'n' instead of turning into a line break.
std::string unescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char next = i + 1 < value.size() ? value[i + 1] : '\0';
    if (value[i] != '\\' || std::string_view("nN,;\\").find(next) == std::string_view::npos) {
      out += value[i];
      continue;
    }
    out += next == 'n' || next == 'N' ? '\n' : next;
    ++i;
  }
  return out;
}

// The pieces of `text` between its separators outside double quotes.
std::vector<std::string_view> split_outside_quotes(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == separator && !quoted) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Where the value of a content line starts, less one: its first ':' outside the double quotes
// of a parameter value, which may hold ':' and ';' (TZID="(UTC-03:00) Brasilia"). A quote left
// open takes the first ':' after the name. None without a ':'.
std::size_t value_colon(std::string_view line) {
  const std::size_t name_end = line.find_first_of(";:");
  if (name_end == std::string_view::npos || line[name_end] == ':') return name_end;
  bool quoted = false;
  for (std::size_t i = name_end; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == ':' && !quoted) {
      return i;
    }
  }
  return line.find(':', name_end);
}

// The parameters of a content line ("TYPE=CELL;CHARSET=UTF-8"): after its name, before the
// value.
std::string_view parameters_of(std::string_view line) {
  const std::size_t colon = value_colon(line);
  const std::size_t semicolon = line.find(';');
  if (colon == std::string_view::npos || semicolon >= colon) return {};
  return line.substr(semicolon + 1, colon - semicolon - 1);
}

// A property name without its group ("item1.EMAIL" is EMAIL): a group is letters, digits and
// '-' before a '.'.
std::string_view without_group(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  const std::string_view group = name.substr(0, dot);
  const bool plain = std::all_of(group.begin(), group.end(),
                                 [](char c) { return text::is_ascii_alphanumeric(c) || c == '-'; });
  return plain ? name.substr(dot + 1) : name;
}

// A parameter value without the double quotes around it.
std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::optional<std::string> parameter(std::string_view parameters, std::string_view name,
                                     std::string_view bare_value) {
  for (std::string_view piece : split_outside_quotes(parameters, ';')) {
    const std::string upper = text::ascii_upper(piece);
    const std::size_t equals = upper.find('=');
    if (equals == std::string::npos) {
      if (!bare_value.empty() && upper == bare_value) return upper;
    } else if (std::string_view(upper).substr(0, equals) == name) {
      return std::string(unquoted(piece.substr(equals + 1)));
    }
  }
  return std::nullopt;
}

namespace {

bool is_quoted_printable(std::string_view parameters) {
  const std::optional<std::string> encoding = parameter(parameters, "ENCODING", "QUOTED-PRINTABLE");
  return encoding && text::ascii_upper(*encoding) == "QUOTED-PRINTABLE";
}

// A structured value (N, ORG, ADR) cut at its unescaped ';', each part still escaped.
std::vector<std::string_view> structured_parts(std::string_view value) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\') {
      ++i;
    } else if (value[i] == ';') {
      parts.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(value.substr(start));
  return parts;
}

}  // namespace

ContentLines::ContentLines(std::string_view text) {
  std::vector<std::string> lines;
  // A quoted-printable value ending in '=' goes on at the start of the next line.
  bool soft_break = false;
  for (std::string_view line : split(text, '\n')) {
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (soft_break) {
      lines.back().pop_back();
      lines.back().append(line);
    } else if (!lines.empty() && !line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      lines.back().append(line.substr(1));
    } else {
      lines.emplace_back(line);
    }
    soft_break = lines.back().ends_with('=') && is_quoted_printable(parameters_of(lines.back()));
  }
  std::vector<std::string> open;  // BEGIN … END nesting, outermost first
  for (const std::string& line : lines) {
    const std::size_t colon = value_colon(line);
    if (colon == std::string::npos) continue;
    std::string name = text::ascii_upper(
        without_group(std::string_view(line).substr(0, std::min(line.find(';'), colon))));
    std::string value = line.substr(colon + 1);
    if (name == "BEGIN") {
      open.push_back(text::ascii_upper(trim(value)));
    } else if (name == "END") {
      // An END closes its BEGIN and whatever was left open inside it; a stray one is passed
      // over.
      const auto begin = std::find(open.rbegin(), open.rend(), text::ascii_upper(trim(value)));
      if (begin != open.rend()) open.erase(std::next(begin).base(), open.end());
    }
    std::string component = open.empty() ? std::string() : open.back();
    pairs_.push_back({std::move(name), std::string(parameters_of(line)), std::move(value),
                      std::move(component)});
  }
}

ContentLines ContentLines::directly_in(std::string_view component) const {
  ContentLines own;
  for (const Line& line : pairs_) {
    if (line.component == component) own.pairs_.push_back(line);
  }
  const bool opened = std::any_of(pairs_.begin(), pairs_.end(), [&](const Line& line) {
    return line.name == "BEGIN" && text::ascii_upper(trim(line.value)) == component;
  });
  return opened ? own : *this;
}

const ContentLines::Line* ContentLines::find(std::string_view name) const {
  for (const Line& line : pairs_) {
    if (line.name == name) return &line;
  }
  return nullptr;
}

std::string ContentLines::get(std::string_view name) const {
  const Line* line = find(name);
  return line ? std::string(trim(decoded(*line, line->value))) : std::string();
}

std::vector<std::string> ContentLines::get_parts(std::string_view name) const {
  std::vector<std::string> parts;
  if (const Line* line = find(name)) {
    for (std::string_view part : structured_parts(trim(line->value))) {
      parts.push_back(decoded(*line, part));
    }
  }
  return parts;
}

std::string ContentLines::decoded(const Line& line, std::string_view value) {
  if (!is_quoted_printable(line.parameters)) return unescape(value);
  const std::string charset = parameter(line.parameters, "CHARSET").value_or("");
  return unescape(decode_quoted_printable(value, charset));
}

}  // namespace quillfen::inspect::detail
