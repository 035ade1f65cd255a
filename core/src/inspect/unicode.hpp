#pragma once
// The few Unicode facts the readers need: letters and digits, lower case, and UTF-8 writing.
// Shared by the link inspector and the batch importer.
#include <cstddef>
#include <string>
#include <string_view>

namespace quillfen::unicode {

struct CodeRange {
  char32_t first, last;
};
struct LowerRun {
  char32_t first, last;
  int delta, stride;
};

namespace tables {
extern const CodeRange alphanumeric[];
extern const std::size_t alphanumeric_count;
extern const LowerRun lower_runs[];
extern const std::size_t lower_run_count;
}  // namespace tables

// The same view as quillfen::trim, found from both ends without walking the middle of a long
// text (white space is recognised by its bytes at the end).
std::string_view trim(std::string_view text);

// A letter or a number of any script.
bool is_alphanumeric(char32_t character);
// Full lower-case mapping of UTF-8 text (İ becomes i and a combining dot); malformed bytes
// are kept as they are.
std::string to_lower(std::string_view text);
// A-Z to a-z only.
std::string ascii_lower(std::string_view text);
void append_utf8(std::string& out, char32_t character);
// The bytes as UTF-8, each malformed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// Characters that show nothing but can reorder or hide what is shown: the bidi marks,
// embeddings, overrides and isolates, zero-width space and joiners, word joiner, and U+FEFF.
bool is_invisible_format(char32_t character);
bool has_invisible_format(std::string_view text);
// The text after its leading invisible format characters and white space; the text itself
// when it starts with neither.
std::string_view skip_invisible_prefix(std::string_view text);

}  // namespace quillfen::unicode
