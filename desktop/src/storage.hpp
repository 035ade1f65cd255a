#pragma once
// Where the program keeps its files, and how codes.json is read at start-up (with its backup
// and the setting aside of a damaged file) and written after every change (temporary file,
// backup copy, rename). Every function also takes an explicit data folder, so that the App and
// the tests can work in a folder of their choice.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "records.hpp"

namespace quillfen::storage {

// Reads one environment variable; none when it is not set.
using Environment = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> process_environment(const char* name);

// APPDATA, else XDG_DATA_HOME, else HOME/.local/share, else the temporary folder; then
// Tallowmer/Quillfen below it. A variable set to the empty text counts as not set. Not created.
std::filesystem::path data_dir(const Environment& environment = process_environment);
// <data folder>/logs/quillfen.log
std::filesystem::path log_path(const std::filesystem::path& data_dir);
std::filesystem::path log_path();
// Where the log goes when the data folder cannot hold it (it is a plain file, or cannot be made),
// so that the reason still reaches a file: the user's own temporary folder on Windows, and on
// Linux XDG_RUNTIME_DIR (not the shared /tmp, where another user could have put a link of that
// name); none on Linux without it.
std::optional<std::filesystem::path> fallback_log_path(
    const Environment& environment = process_environment);

std::filesystem::path library_path(const std::filesystem::path& data_dir);    // codes.json
std::filesystem::path backup_path(const std::filesystem::path& data_dir);     // codes.json.bak
std::filesystem::path temporary_path(const std::filesystem::path& data_dir);  // codes.json.tmp
std::filesystem::path lock_path(const std::filesystem::path& data_dir);       // quillfen.lock

// The file does not exist.
struct NoFile {};
// No file, the library, or the text of the read or parse error.
using ReadResult = std::variant<NoFile, Library, std::string>;
ReadResult read_library(const std::filesystem::path& path);

enum class LoadNotice : std::uint8_t {
  None,
  RestoredFromBackup,  // codes.json was unreadable; the backup copy was used
  DamagedSetAside,     // both were unreadable; codes.json was renamed to set_aside
};

struct Loaded {
  Library library;
  LoadNotice notice = LoadNotice::None;
  // The damaged file's new path; empty when a restore from the backup could not move it.
  std::filesystem::path set_aside;
  // The English start-up message (the same in every UI language); empty for None. It is shown
  // as a failure status message that stays until the user closes it.
  std::string message;
};

// Never fails: a damaged library is replaced by its backup or an empty one. A missing file
// gives an empty library (schema 1, theme System) and creates nothing. A damaged codes.json is
// always set aside first (also when the backup is used, since it may hold codes saved after the
// backup was made), and the message names its new path.
Loaded load_library(const std::filesystem::path& data_dir);
// As above, with the Unix seconds used to name a set-aside file (0 before 1970). An existing
// set-aside file is never replaced: the name gets "-2", "-3" and on before ".json".
Loaded load_library(const std::filesystem::path& data_dir, std::int64_t unix_seconds);
Loaded load_library();

struct SaveError {
  std::string text;  // the system's or the writer's error text
};

// Writes the library (with schema 1; the caller sets lang to the UI language first): creates
// the data folder, writes codes.json.tmp and flushes it to disk, copies the old codes.json to
// codes.json.bak, renames the temporary file over codes.json and flushes the folder. A failure
// is logged at Error as "saving library: {}" and leaves the previous codes.json in place; the
// caller then shows TextKey::CouldNotSave. A failed write removes its temporary file; a failed
// backup copy is logged at Warn and does not fail the save.
std::expected<void, SaveError> save_library(const std::filesystem::path& data_dir,
                                            const Library& library);

// Removes what an interrupted save or export left in the data folder: codes.json.tmp and files
// ending in ".quillfen-part" (the program's own names only; folders and links are left alone).
// Call it only while holding the folder's lock, so that no other copy is writing them.
void remove_leftovers(const std::filesystem::path& data_dir);

struct LockFailure {
  bool held_elsewhere = false;  // another running copy holds it
  std::string text;             // the system's text
};
class FolderLock;
// Only one running copy of the program owns a data folder: each copy keeps the whole library in
// memory and writes it whole, so a second one would drop the first one's codes. This creates the
// data folder when missing and takes an advisory lock on its quillfen.lock (flock on Linux,
// LockFileEx on Windows) without waiting. The lock is held while the FolderLock lives and is
// released by the system when the process ends in any way; the file itself stays.
std::expected<FolderLock, LockFailure> lock_data_folder(const std::filesystem::path& data_dir);

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();
  bool held() const { return handle_ != NONE; }

 private:
  friend std::expected<FolderLock, LockFailure> lock_data_folder(const std::filesystem::path&);
  static constexpr std::intptr_t NONE = -1;
  explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_ = NONE;  // the file descriptor, or the Windows HANDLE
};

}  // namespace quillfen::storage
