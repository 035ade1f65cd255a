#include "storage.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "log.hpp"
#include "storage/durable_file.hpp"

namespace quillfen::storage {
namespace fs = std::filesystem;

std::optional<std::string> process_environment(const char* name) {
#ifdef _WIN32
  // The narrow environment is in the ANSI code page: a user folder such as C:\Users\Дмитрий
  // would come out wrong. The wide one is exact; the path class turns it into UTF-8.
  const std::wstring wide_name = fs::path(std::u8string(name, name + std::strlen(name))).native();
  if (const wchar_t* value = _wgetenv(wide_name.c_str())) {
    try {
      const std::u8string utf8 = fs::path(value).u8string();
      return std::string(utf8.begin(), utf8.end());
    } catch (const std::exception&) {
      return std::nullopt;  // not valid UTF-16
    }
  }
#else
  if (const char* value = std::getenv(name)) return std::string(value);
#endif
  return std::nullopt;
}

fs::path data_dir(const Environment& environment) {
  auto variable = [&](const char* name) -> std::optional<fs::path> {
    std::optional<std::string> value = environment(name);
    // An empty value would put the data folder below whatever the working folder is.
    if (!value || value->empty()) return std::nullopt;
    return fs::path(std::u8string(value->begin(), value->end()));
  };
  fs::path base;
  if (auto appdata = variable("APPDATA")) {
    base = *appdata;
  } else if (auto xdg = variable("XDG_DATA_HOME")) {
    base = *xdg;
  } else if (auto home = variable("HOME")) {
    base = *home / ".local" / "share";
  } else {
    std::error_code error;
    base = fs::temp_directory_path(error);
  }
  return base / "Tallowmer" / "Quillfen";
}

fs::path log_path(const fs::path& data_dir) {
  return data_dir / "logs" / "quillfen.log";
}
fs::path log_path() {
  return log_path(data_dir());
}

std::optional<fs::path> fallback_log_path(const Environment& environment) {
#ifdef _WIN32
  (void)environment;
  std::error_code error;
  fs::path temporary = fs::temp_directory_path(error);
  if (error || temporary.empty()) return std::nullopt;
  return temporary / "quillfen.log";
#else
  std::optional<std::string> runtime = environment("XDG_RUNTIME_DIR");
  if (!runtime || runtime->empty()) return std::nullopt;
  return fs::path(std::u8string(runtime->begin(), runtime->end())) / "quillfen.log";
#endif
}

fs::path library_path(const fs::path& data_dir) {
  return data_dir / "codes.json";
}
fs::path backup_path(const fs::path& data_dir) {
  return library_path(data_dir).replace_extension("json.bak");
}
fs::path temporary_path(const fs::path& data_dir) {
  return library_path(data_dir).replace_extension("json.tmp");
}

ReadResult read_library(const fs::path& path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return NoFile{};
  if (error) return error.message();
  if (fs::is_directory(status)) return std::make_error_code(std::errc::is_a_directory).message();
  // A file too big for the memory left is reported like any unreadable file rather than ending
  // the program at every start.
  try {
    std::expected<std::string, ReadFailure> bytes = read_whole_file(path);
    if (!bytes) {
      if (bytes.error().missing) return NoFile{};
      return std::move(bytes.error().text);
    }
    auto library = Library::from_json(*bytes);
    if (!library) return library.error();
    return std::move(*library);
  } catch (const std::bad_alloc&) {
    return std::string("not enough memory to read the file");
  } catch (const std::exception& unexpected) {
    return std::string(unexpected.what());
  }
}

namespace {

Loaded loaded(Library library) {
  Loaded result;
  result.library = std::move(library);
  return result;
}

Library empty_library() {
  Library library;
  library.schema = 1;
  return library;
}

std::int64_t unix_seconds_now() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
}

// Enough for every set-aside of one second; a folder full of them gives up instead of looping.
constexpr int MAX_SET_ASIDE_NAMES = 1000;

// codes.damaged-{seconds}.json, then codes.damaged-{seconds}-2.json, -3 and on.
fs::path set_aside_path(const fs::path& path, std::int64_t unix_seconds, int attempt) {
  std::string extension = "damaged-" + std::to_string(unix_seconds);
  if (attempt > 1) extension += "-" + std::to_string(attempt);
  return fs::path(path).replace_extension(extension + ".json");
}

struct SetAside {
  fs::path path;  // the name used, or the last one tried
  bool moved = false;
};

// Moves the damaged file to the first free set-aside name: each of them holds data of the user
// that is kept, so an earlier one (from the same second, or from any time when the clock is
// before 1970) is never replaced.
SetAside set_aside_damaged(const fs::path& path, std::int64_t unix_seconds) {
  SetAside result;
  for (int attempt = 1; attempt <= MAX_SET_ASIDE_NAMES; ++attempt) {
    result.path = set_aside_path(path, unix_seconds, attempt);
    auto moved = move_without_replacing(path, result.path);
    if (moved) {
      result.moved = true;
      return result;
    }
    // The start-up goes on regardless; the log keeps the reason the file may still be in place.
    if (!moved.error().name_taken || attempt == MAX_SET_ASIDE_NAMES) {
      log::warn("setting aside codes.json: " + moved.error().text);
      break;
    }
  }
  return result;
}

}  // namespace

Loaded load_library(const fs::path& data_dir, std::int64_t unix_seconds) {
  fs::path path = library_path(data_dir);
  ReadResult main = read_library(path);
  if (std::holds_alternative<NoFile>(main)) return loaded(empty_library());
  if (Library* library = std::get_if<Library>(&main)) return loaded(std::move(*library));

  log::warn("codes.json unreadable (" + std::get<std::string>(main) + "); trying backup");
  unix_seconds = std::max<std::int64_t>(unix_seconds, 0);
  ReadResult backup = read_library(backup_path(data_dir));
  if (Library* library = std::get_if<Library>(&backup)) {
    // The damaged file may hold codes saved after the backup was made: it goes out of the way
    // before the next save could replace it (and copy it over the good backup).
    Loaded result = loaded(std::move(*library));
    result.notice = LoadNotice::RestoredFromBackup;
    result.message = "Restored your codes from the backup copy.";
    if (SetAside set_aside = set_aside_damaged(path, unix_seconds); set_aside.moved) {
      result.message +=
          " The damaged file was set aside as " + log::path_text(set_aside.path) + ".";
      result.set_aside = std::move(set_aside.path);
    }
    return result;
  }
  if (const std::string* text = std::get_if<std::string>(&backup))
    log::warn("codes.json.bak unreadable (" + *text + ")");

  SetAside set_aside = set_aside_damaged(path, unix_seconds);
  Loaded result = loaded(empty_library());
  result.notice = LoadNotice::DamagedSetAside;
  result.message = "Your saved codes file was damaged and was set aside as " +
                   log::path_text(set_aside.path) + ".";
  result.set_aside = std::move(set_aside.path);
  return result;
}

Loaded load_library(const fs::path& data_dir) {
  return load_library(data_dir, unix_seconds_now());
}

Loaded load_library() {
  return load_library(data_dir());
}

std::expected<void, SaveError> save_library(const fs::path& data_dir, const Library& library) {
  auto fail = [](std::string text) {
    log::error("saving library: " + text);
    return std::unexpected(SaveError{std::move(text)});
  };
  std::error_code error;
  fs::create_directories(data_dir, error);
  if (error) return fail(log::path_text(data_dir) + ": " + error.message());

  fs::path path = library_path(data_dir);
  fs::path temporary = temporary_path(data_dir);
  Library record = library;
  record.schema = 1;
  auto bytes = record.to_json_pretty();
  if (!bytes) return fail(bytes.error());

  // A failed write must not leave its partial file behind for the next start to find.
  auto fail_removing_temporary = [&](std::string text) {
    std::error_code ignored;
    if (fs::symlink_status(temporary, ignored).type() != fs::file_type::directory)
      fs::remove(temporary, ignored);
    return fail(std::move(text));
  };
  if (auto written = write_file_durably(temporary, *bytes); !written)
    return fail_removing_temporary(log::path_text(temporary) + ": " + written.error());
  if (fs::exists(path, error)) {
    // Losing the backup copy is not worth failing the save for, but a backup that silently
    // stops following the saves is worse than none: the log says so.
    if (auto copied = copy_replacing(path, backup_path(data_dir)); !copied)
      log::warn("backup copy " + log::path_text(backup_path(data_dir)) + ": " + copied.error());
  }
  if (auto replaced = replace_file(temporary, path); !replaced)
    return fail_removing_temporary(log::path_text(path) + ": " + replaced.error());
  sync_folder(data_dir);
  return {};
}

void remove_leftovers(const fs::path& data_dir) {
  // What replace_whole adds to a name for its temporary file.
  const fs::path::string_type part_ending = temporary_path_for({}).native();
  std::vector<fs::path> leftovers;
  std::error_code error;
  for (fs::directory_iterator entry(data_dir, error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::path& found = entry->path();
    const bool ours = found.filename() == temporary_path(data_dir).filename() ||
                      found.filename().native().ends_with(part_ending);
    std::error_code type_error;
    if (ours && entry->symlink_status(type_error).type() == fs::file_type::regular)
      leftovers.push_back(found);
  }
  for (const fs::path& leftover : leftovers) {
    if (fs::remove(leftover, error))
      log::info("removed leftover " + log::path_text(leftover));
    else if (error)
      log::warn("removing leftover " + log::path_text(leftover) + ": " + error.message());
  }
}

}  // namespace quillfen::storage
