# Writes the notices document (desktop/assets/licenses.md) as a byte array for app/info_text.hpp.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated at build time from desktop/assets/licenses.md; do not edit.
#include \"app/info_text.hpp\"

namespace quillfen::app {

static const unsigned char LICENSES_DATA[${size}] = {
${bytes}
};

std::string_view licenses_markdown() { return std::string_view(reinterpret_cast<const char*>(LICENSES_DATA), ${size}); }

}  // namespace quillfen::app
")
