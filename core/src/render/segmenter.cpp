#include "render/segmenter.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace quillfen::render {
namespace {

using qrcodegen::QrSegment;

enum Mode : int { Byte = 0, Alphanumeric = 1, Numeric = 2 };
constexpr int mode_count = 3;

// Costs are counted in sixths of a bit so that numeric (10/3 bits per digit) and alphanumeric
// (11/2 bits per character) runs are exact; a run is rounded up to whole bits when it ends.
constexpr std::array<int, mode_count> char_cost = {8 * 6, 33, 20};

bool fits_mode(Mode mode, unsigned char c) {
  switch (mode) {
    case Byte:
      return true;
    case Numeric:
      return c >= '0' && c <= '9';
    case Alphanumeric:
      return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
             std::string_view(" $%*+-./:").find(static_cast<char>(c)) != std::string_view::npos;
  }
  return false;
}

const QrSegment::Mode& library_mode(Mode mode) {
  switch (mode) {
    case Numeric:
      return QrSegment::Mode::NUMERIC;
    case Alphanumeric:
      return QrSegment::Mode::ALPHANUMERIC;
    case Byte:
      break;
  }
  return QrSegment::Mode::BYTE;
}

constexpr int round_up_to_bit(int sixths) {
  return (sixths + 5) / 6 * 6;
}

QrSegment make_segment(Mode mode, std::string_view run) {
  const std::string text(run);
  switch (mode) {
    case Numeric:
      return QrSegment::makeNumeric(text.c_str());
    case Alphanumeric:
      return QrSegment::makeAlphanumeric(text.c_str());
    case Byte:
      break;
  }
  return QrSegment::makeBytes(std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

std::vector<QrSegment> optimal_segments(std::string_view text, int version) {
  if (text.empty()) return {};
  constexpr int unreachable = std::numeric_limits<int>::max() / 2;
  std::array<int, mode_count> header{};
  for (int m = 0; m < mode_count; ++m)
    header[m] = (4 + library_mode(Mode(m)).numCharCountBits(version)) * 6;

  // cost[m]: fewest sixths for the text so far when its last character is in mode m;
  // came_from[i][m]: the mode of character i - 1 on that best path.
  const std::size_t n = text.size();
  std::vector<std::array<Mode, mode_count>> came_from(n);
  std::array<int, mode_count> cost{};
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::array<int, mode_count> next{};
    for (int m = 0; m < mode_count; ++m) {
      next[m] = unreachable;
      if (!fits_mode(Mode(m), c)) continue;
      if (i == 0) {
        next[m] = header[m] + char_cost[m];
        came_from[i][m] = Mode(m);
        continue;
      }
      for (int from = 0; from < mode_count; ++from) {
        if (cost[from] >= unreachable) continue;
        const int via = from == m ? cost[from] : round_up_to_bit(cost[from]) + header[m];
        if (via + char_cost[m] < next[m]) {
          next[m] = via + char_cost[m];
          came_from[i][m] = Mode(from);
        }
      }
    }
    cost = next;
  }

  Mode mode = Byte;
  for (int m = 0; m < mode_count; ++m)
    if (round_up_to_bit(cost[m]) < round_up_to_bit(cost[mode])) mode = Mode(m);

  // Walk back, collecting the mode of every character, then cut the runs.
  std::vector<Mode> modes(n);
  for (std::size_t i = n; i-- > 0;) {
    modes[i] = mode;
    mode = came_from[i][mode];
  }
  std::vector<QrSegment> segments;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    if (i == n || modes[i] != modes[start]) {
      segments.push_back(make_segment(modes[start], text.substr(start, i - start)));
      start = i;
    }
  }
  return segments;
}

}  // namespace quillfen::render
