#pragma once
// The generated tables behind is_alphanumeric and to_lower (scripts/gen-unicode-tables.py).
#include <cstddef>

namespace quillfen::text {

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

}  // namespace quillfen::text
