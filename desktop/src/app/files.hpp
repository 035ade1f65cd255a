#pragma once
// The files the program reads and names: the size limits of what it reads (every read goes through
// Platform::read_file with one of them), what a dropped file is taken for, and the one rule for
// showing a path as text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "log.hpp"

namespace quillfen::app {

// The largest picture read (a logo, a picture to scan, a dropped picture): core::decode_image
// refuses anything larger, so a larger file is not read at all. The largest batch table.
inline constexpr std::uintmax_t MAX_PICTURE_BYTES = 20'971'520;
inline constexpr std::uintmax_t MAX_TABLE_BYTES = 5'242'880;

// A path as UTF-8 text, by the log's one rule (each unit that is not text becomes U+FFFD).
using log::path_text;
// The same for the path's file name alone.
std::string file_name_text(const std::filesystem::path& path);

enum class DroppedKind : std::uint8_t { Table, Picture, Other };
// By the name's extension in any case: what follows the last ".", or the whole name when it
// has none. Tables are csv, tsv and txt; pictures png, jpg, jpeg, gif, bmp and webp.
DroppedKind dropped_kind(const std::string& name);

}  // namespace quillfen::app
