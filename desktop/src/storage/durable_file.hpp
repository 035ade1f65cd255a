#pragma once
// Writing a file so that it is on the disk, not only in the system's cache, before it is renamed
// into place: without that, a power cut soon after a save can leave an empty or partly written
// file under the final name on common file systems.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillfen::storage {

// Replaces the file with the bytes and flushes it to the disk; the error is the system's text.
std::expected<void, std::string> write_file_durably(const std::filesystem::path& path,
                                                    std::string_view bytes);

struct ReadFailure {
  bool missing = false;  // the file does not exist
  std::string text;      // the system's text
};

// The whole file. Read errors (an unreadable disk, a folder) come back as the system's text;
// only a file too big for the memory left throws (std::bad_alloc).
std::expected<std::string, ReadFailure> read_whole_file(const std::filesystem::path& path);

// Renames from over to, replacing it in one step; the error is the system's text.
std::expected<void, std::string> replace_file(const std::filesystem::path& from,
                                              const std::filesystem::path& to);

struct MoveFailure {
  bool name_taken = false;  // something already has the new name
  std::string text;         // the system's text
};

// Copies from to to, replacing what to holds; the error is the system's text.
std::expected<void, std::string> copy_replacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to);

// Renames from to to only when nothing has that name yet: an existing file is never replaced,
// not even one that another program creates at the same moment.
std::expected<void, MoveFailure> move_without_replacing(const std::filesystem::path& from,
                                                        const std::filesystem::path& to);

// Flushes the folder's entries (a rename inside it) to the disk; best effort.
void sync_folder(const std::filesystem::path& folder);

// Where replace_whole writes before the rename: beside the target, so the rename stays on one
// file system.
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

// Writes the bytes beside the target, flushes them and renames them over it, so that a failed or
// interrupted write never leaves a partial file where an older one was; on failure the
// temporary file is removed and the error is the system's text.
std::expected<void, std::string> replace_whole(const std::filesystem::path& target,
                                               std::string_view bytes);

}  // namespace quillfen::storage
