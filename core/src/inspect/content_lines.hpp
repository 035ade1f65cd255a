#pragma once
// The content lines that vCards and iCalendar events are written in, and the readers of those
// two kinds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect.hpp"

namespace quillfen::inspect::detail {

// The value of the parameter with that (upper-case) name. vCard 2.1 also writes some values
// alone ("TEL;CELL;QUOTED-PRINTABLE:"): a bare `bare_value` counts as the parameter's value.
std::optional<std::string> parameter(std::string_view parameters, std::string_view name,
                                     std::string_view bare_value = {});

// vCard / iCalendar content lines: unfolded, named by the part before ':' and ';' (without a
// group), each with the component it stands in.
class ContentLines {
 public:
  struct Line {
    std::string name;        // ASCII upper case
    std::string parameters;  // as written
    std::string value;       // as written: escaped, perhaps quoted-printable
    std::string component;   // the innermost BEGIN:… open at the line (ASCII upper case)
  };

  explicit ContentLines(std::string_view text);

  // Only the lines that stand directly in a `component` (ASCII upper case), none of those in
  // components nested in it; all lines when no such component was opened.
  ContentLines directly_in(std::string_view component) const;

  // The first line with that name; none when there is none.
  const Line* find(std::string_view name) const;

  // The trimmed value of the first line with that name; empty when there is none.
  std::string get(std::string_view name) const;

  // The parts of the first line with that name, split before they are unescaped, so that an
  // escaped "\;" stays inside its part; none when there is no such line.
  std::vector<std::string> get_parts(std::string_view name) const;

  // A value (or a part of one) as text.
  static std::string decoded(const Line& line, std::string_view value);

 private:
  ContentLines() = default;

  std::vector<Line> pairs_;
};

// A text that starts with BEGIN:VCARD as a contact.
Payload read_contact(std::string_view t);
// A text that holds a BEGIN:VEVENT as an event; UTC times in local time where local_offset
// converts them.
Payload read_event(std::string_view t, const LocalOffset& local_offset);

}  // namespace quillfen::inspect::detail
