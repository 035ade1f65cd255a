#pragma once
// What a file dropped on the window is taken for, and the size limits of its bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillfen::app {

// The largest dropped file that is read at all, and the largest that becomes the batch table.
inline constexpr std::uintmax_t MAX_DROPPED_BYTES = 20'971'520;
inline constexpr std::size_t MAX_TABLE_BYTES = 5'242'880;

enum class DroppedKind : std::uint8_t { Table, Picture, Other };
// By the name's extension in any case: what follows the last ".", or the whole name when it
// has none. Tables are csv, tsv and txt; pictures png, jpg, jpeg, gif, bmp and webp.
DroppedKind dropped_kind(const std::string& name);

}  // namespace quillfen::app
