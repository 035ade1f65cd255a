#pragma once
// Mixed-mode segmentation of a text for the QR encoder (numeric, alphanumeric and byte runs).
#include <qrcodegen/qrcodegen.hpp>

#include <string_view>
#include <vector>

namespace quillfen::render {

// The segments that encode the text in the fewest bits at the given version (the version only
// matters through its character-count field widths, so 1-9, 10-26 and 27-40 give three answers).
// Each byte of the text is one character; bytes that are neither digits nor alphanumeric
// characters go into byte segments.
std::vector<qrcodegen::QrSegment> optimal_segments(std::string_view text, int version);

}  // namespace quillfen::render
