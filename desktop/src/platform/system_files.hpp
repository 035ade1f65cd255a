#pragma once
// Reading a user's file with the system's own calls, so that the reason of a failure is the
// system's (a sharing violation on Windows, errno on Linux).
#include <cstdint>
#include <filesystem>

#include "platform/platform.hpp"

namespace quillfen {

FileBytes read_system_file(const std::filesystem::path& path, std::uintmax_t max_bytes);

}  // namespace quillfen
