// The data folder, and codes.json read, recovered and saved with real files.
#include "storage.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "locale.hpp"
#include "log.hpp"
#include "oracles.hpp"
#include "recording_log.hpp"
#include "storage/durable_file.hpp"

namespace quillfen {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

Library library_with(std::string name, std::size_t logo_bytes = 0) {
  Library library;
  library.schema = 1;
  library.lang = Lang::De;
  Design design;
  design.name = std::move(name);
  design.payload = Payload::Text{"hello"};
  if (logo_bytes > 0) {
    std::vector<std::uint8_t> logo(logo_bytes);
    for (std::size_t i = 0; i < logo.size(); ++i) logo[i] = static_cast<std::uint8_t>(i * 7);
    design.logo_png = std::move(logo);
  }
  library.codes = {design};
  library.kits = {BrandKit{"Kit", Style{}, std::nullopt}};
  library.last_dir = "/home/ann/Pictures";
  library.theme = ThemeChoice::Light;
  return library;
}

std::string pretty(const Library& library) {
  return library.to_json_pretty().value();
}

TEST(Storage, DataFolderFromTheEnvironment) {
  using Variables = std::map<std::string, std::string>;
  const fs::path below = fs::path("Tallowmer") / "Quillfen";
  const struct {
    Variables variables;
    fs::path expected;
  } cases[] = {
      {{{"APPDATA", "/a"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/a" / below},
      {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x" / below},
      {{{"HOME", "/h"}}, fs::path("/h") / ".local" / "share" / below},
      {{{"APPDATA", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
       fs::path("/h") / ".local" / "share" / below},
      {{}, fs::temp_directory_path() / below},
  };
  for (const auto& c : cases) {
    auto environment = [&](const char* name) -> std::optional<std::string> {
      auto found = c.variables.find(name);
      if (found == c.variables.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(storage::data_dir(environment), c.expected);
  }
  EXPECT_EQ(storage::log_path("/d"), fs::path("/d/logs/quillfen.log"));
}

TEST(Storage, ReadLibrary) {
  TempDir dir;
  EXPECT_TRUE(std::holds_alternative<storage::NoFile>(storage::read_library(dir / "codes.json")));
  EXPECT_TRUE(std::holds_alternative<std::string>(storage::read_library(dir.path())));
  write_text(dir / "bad.json", "{\"theme\":\"dark\"}");
  auto bad = storage::read_library(dir / "bad.json");
  ASSERT_TRUE(std::holds_alternative<std::string>(bad));
  EXPECT_NE(std::get<std::string>(bad).find("unknown variant `dark`"), std::string::npos);
  write_text(dir / "good.json", pretty(library_with("A")));
  auto good = storage::read_library(dir / "good.json");
  ASSERT_TRUE(std::holds_alternative<Library>(good));
  EXPECT_EQ(std::get<Library>(good), library_with("A"));
}

TEST(Storage, NoFileGivesAnEmptyLibraryAndCreatesNothing) {
  TempDir dir;
  fs::path data = dir / "data";
  storage::Loaded loaded = storage::load_library(data);
  EXPECT_EQ(loaded.notice, storage::LoadNotice::None);
  EXPECT_TRUE(loaded.message.empty());
  Library empty;
  empty.schema = 1;
  EXPECT_EQ(loaded.library, empty);
  EXPECT_FALSE(fs::exists(data));
}

// The backup is used, and the damaged file is set aside first: it may hold codes saved after the
// backup was made, and the next save would otherwise replace it (and copy it over the backup).
TEST(Storage, DamagedFileWithGoodBackup) {
  TempDir dir;
  testing::RecordingLog log;
  write_text(dir / "codes.json", "{not json");
  write_text(dir / "codes.json.bak", pretty(library_with("from backup")));
  storage::Loaded loaded = storage::load_library(dir.path(), 1767139200);
  const fs::path set_aside = dir / "codes.damaged-1767139200.json";
  EXPECT_EQ(loaded.notice, storage::LoadNotice::RestoredFromBackup);
  EXPECT_EQ(loaded.message,
            "Restored your codes from the backup copy. The damaged file was set aside as " +
                set_aside.string() + ".");
  EXPECT_EQ(loaded.set_aside, set_aside);
  EXPECT_EQ(loaded.library, library_with("from backup"));
  EXPECT_EQ(read_text(set_aside), "{not json");
  EXPECT_FALSE(fs::exists(dir / "codes.json"));
  const auto lines = log.entries();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, log::Level::Warn);
  EXPECT_TRUE(lines[0].second.starts_with("codes.json unreadable (")) << lines[0].second;
  EXPECT_TRUE(lines[0].second.ends_with("); trying backup")) << lines[0].second;

  // The next save writes codes.json and leaves the good backup as it was.
  ASSERT_TRUE(storage::save_library(dir.path(), library_with("next")).has_value());
  EXPECT_EQ(read_text(dir / "codes.json"), pretty(library_with("next")));
  EXPECT_EQ(read_text(dir / "codes.json.bak"), pretty(library_with("from backup")));
  EXPECT_EQ(read_text(set_aside), "{not json");
}

#ifndef _WIN32
// A read that fails inside the file (an I/O error of the disk) is an unreadable library like any
// other, not an exception at every start. Reading /proc/self/mem from its start fails with EIO.
TEST(Storage, AReadErrorIsUnreadableAndTheBackupIsUsed) {
  const storage::ReadResult direct = storage::read_library("/proc/self/mem");
  ASSERT_TRUE(std::holds_alternative<std::string>(direct));
  EXPECT_EQ(std::get<std::string>(direct), std::generic_category().message(EIO));

  TempDir dir;
  testing::RecordingLog log;
  fs::create_symlink("/proc/self/mem", dir / "codes.json");
  write_text(dir / "codes.json.bak", pretty(library_with("from backup")));
  storage::Loaded loaded = storage::load_library(dir.path(), 1767139200);
  EXPECT_EQ(loaded.notice, storage::LoadNotice::RestoredFromBackup);
  EXPECT_EQ(loaded.library, library_with("from backup"));
  EXPECT_TRUE(log.has(log::Level::Warn,
                      "codes.json unreadable (" + std::generic_category().message(EIO) + ")"));
  EXPECT_TRUE(fs::is_symlink(dir / "codes.damaged-1767139200.json"));
}
#endif

// Both unreadable: the file is set aside, the backup left alone, and the first save then
// writes codes.json without touching the old backup (there is no codes.json to copy).
TEST(Storage, BothDamagedThenFirstSave) {
  for (bool with_backup : {true, false}) {
    SCOPED_TRACE(with_backup);
    TempDir dir;
    write_text(dir / "codes.json", "[1, 2");
    if (with_backup) write_text(dir / "codes.json.bak", "{\"lang\":\"EN\"}");
    storage::Loaded loaded = storage::load_library(dir.path(), 1767139200);
    fs::path set_aside = dir / "codes.damaged-1767139200.json";
    EXPECT_EQ(loaded.notice, storage::LoadNotice::DamagedSetAside);
    EXPECT_EQ(loaded.set_aside, set_aside);
    EXPECT_EQ(loaded.message,
              "Your saved codes file was damaged and was set aside as " + set_aside.string() + ".");
    EXPECT_TRUE(loaded.library.codes.empty());
    EXPECT_EQ(read_text(set_aside), "[1, 2");
    EXPECT_FALSE(fs::exists(dir / "codes.json"));
    EXPECT_EQ(fs::exists(dir / "codes.json.bak"), with_backup);

    ASSERT_TRUE(storage::save_library(dir.path(), library_with("new")).has_value());
    EXPECT_EQ(read_text(dir / "codes.json"), pretty(library_with("new")));
    if (with_backup)
      EXPECT_EQ(read_text(dir / "codes.json.bak"), "{\"lang\":\"EN\"}");
    else
      EXPECT_FALSE(fs::exists(dir / "codes.json.bak"));
  }
}

// Every set-aside file holds the user's data: a second damaged file in the same second, or any
// with a clock before 1970 (where the seconds are 0), takes the next free name.
TEST(Storage, SetAsideFilesAreNeverReplaced) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> clock;  // the Unix seconds of each start-up
    std::vector<const char*> set_aside;
    const char* locale = nullptr;  // the system language during the start-ups
  };
  const Case cases[] = {
      {"same second",
       {1767139200, 1767139200, 1767139200},
       {"codes.damaged-1767139200.json", "codes.damaged-1767139200-2.json",
        "codes.damaged-1767139200-3.json"}},
      {"clock before 1970",
       {-86400, -1, 0},
       {"codes.damaged-0.json", "codes.damaged-0-2.json", "codes.damaged-0-3.json"}},
      {"next second",
       {1767139200, 1767139201, 1767139200},
       {"codes.damaged-1767139200.json", "codes.damaged-1767139201.json",
        "codes.damaged-1767139200-2.json"}},
      {"decimal-comma locale",
       {1767139200, 1767139200},
       {"codes.damaged-1767139200.json", "codes.damaged-1767139200-2.json"},
       "de_DE.UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<testing::ScopedLocale> locale;
    if (c.locale != nullptr) locale.emplace(c.locale);
    TempDir dir;
    for (std::size_t i = 0; i < c.clock.size(); ++i) {
      write_text(dir / "codes.json", "damaged " + std::to_string(i));
      storage::Loaded loaded = storage::load_library(dir.path(), c.clock[i]);
      const fs::path set_aside = dir / c.set_aside[i];
      EXPECT_EQ(loaded.notice, storage::LoadNotice::DamagedSetAside);
      EXPECT_EQ(loaded.set_aside, set_aside);
      EXPECT_EQ(loaded.message, "Your saved codes file was damaged and was set aside as " +
                                    set_aside.string() + ".");
      EXPECT_FALSE(fs::exists(dir / "codes.json"));
    }
    for (std::size_t i = 0; i < c.clock.size(); ++i)
      EXPECT_EQ(read_text(dir / c.set_aside[i]), "damaged " + std::to_string(i)) << i;
  }
}

// The move behind the set-aside refuses an existing name of any kind and leaves both in place.
TEST(Storage, MovingWithoutReplacing) {
  TempDir dir;
  write_text(dir / "from", "from");
  write_text(dir / "file", "file");
  fs::create_directory(dir / "folder");
  for (const char* taken : {"file", "folder"}) {
    auto moved = storage::move_without_replacing(dir / "from", dir / taken);
    ASSERT_FALSE(moved.has_value()) << taken;
    EXPECT_TRUE(moved.error().name_taken) << taken;
    EXPECT_FALSE(moved.error().text.empty());
  }
  EXPECT_EQ(read_text(dir / "file"), "file");
  EXPECT_EQ(read_text(dir / "from"), "from");

  ASSERT_TRUE(storage::move_without_replacing(dir / "from", dir / "free").has_value());
  EXPECT_EQ(read_text(dir / "free"), "from");
  EXPECT_FALSE(fs::exists(dir / "from"));

  auto missing = storage::move_without_replacing(dir / "from", dir / "other");
  ASSERT_FALSE(missing.has_value());
  EXPECT_FALSE(missing.error().name_taken);
}

TEST(Storage, SaveKeepsTheOldFileAsBackup) {
  TempDir dir;
  fs::path data = dir / "a" / "b";
  Library first = library_with("first");
  first.schema = 0;  // every save writes schema 1
  ASSERT_TRUE(storage::save_library(data, first).has_value());
  first.schema = 1;
  EXPECT_EQ(read_text(data / "codes.json"), pretty(first));
  EXPECT_FALSE(fs::exists(data / "codes.json.bak"));
  ASSERT_TRUE(storage::save_library(data, library_with("second")).has_value());
  EXPECT_EQ(read_text(data / "codes.json"), pretty(library_with("second")));
  EXPECT_EQ(read_text(data / "codes.json.bak"), pretty(first));
  EXPECT_FALSE(fs::exists(data / "codes.json.tmp"));
  EXPECT_EQ(storage::load_library(data).library, library_with("second"));
}

// The backup copy follows every save, also once one exists (the standard copy refuses to replace
// a file on Windows): after each save it holds the library of the save before.
TEST(Storage, TheBackupFollowsEverySave) {
  TempDir dir;
  const std::vector<Library> saves = {library_with("one"), library_with("two"),
                                      library_with("three"), library_with("four", 5000)};
  for (std::size_t i = 0; i < saves.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(storage::save_library(dir.path(), saves[i]).has_value());
    EXPECT_EQ(read_text(dir / "codes.json"), pretty(saves[i]));
    if (i == 0)
      EXPECT_FALSE(fs::exists(dir / "codes.json.bak"));
    else
      EXPECT_EQ(read_text(dir / "codes.json.bak"), pretty(saves[i - 1]));
  }
}

// A backup that cannot be written is reported at Warn; the save itself still happens.
TEST(Storage, AFailedBackupCopyIsLoggedAndTheSaveGoesOn) {
  TempDir dir;
  ASSERT_TRUE(storage::save_library(dir.path(), library_with("one")).has_value());
  fs::create_directories(dir / "codes.json.bak" / "in-the-way");
  testing::RecordingLog log;
  ASSERT_TRUE(storage::save_library(dir.path(), library_with("two")).has_value());
  EXPECT_EQ(read_text(dir / "codes.json"), pretty(library_with("two")));
  EXPECT_TRUE(log.has(log::Level::Warn, "backup copy " + (dir / "codes.json.bak").string() + ": "))
      << ::testing::PrintToString(log.lines());
}

// A save that fails after its temporary file was made removes it again.
TEST(Storage, FailedSavesLeaveNoTemporaryFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
  };
  const std::vector<Case> cases = {
      // The rename cannot replace a folder.
      {"codes.json is a folder",
       [](const fs::path& dir) { fs::create_directories(dir / "codes.json" / "inside"); }},
#ifndef _WIN32
      // Every write to /dev/full fails as on a full disk (ENOSPC).
      {"full disk",
       [](const fs::path& dir) { fs::create_symlink("/dev/full", dir / "codes.json.tmp"); }},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.prepare(dir.path());
    testing::RecordingLog log;
    EXPECT_FALSE(storage::save_library(dir.path(), library_with("A")).has_value());
    EXPECT_TRUE(log.has(log::Level::Error, "saving library: "));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "codes.json.tmp")));
  }
}

// At start-up the program's own leftovers go: codes.json.tmp and ".quillfen-part" files of the
// data folder itself; nothing else, and no folder or link.
TEST(Storage, LeftoversOfInterruptedWritesAreRemoved) {
  TempDir dir;
  for (const char* name :
       {"codes.json.tmp", "flyer.png.quillfen-part", "codes.json", "codes.json.bak", "notes.tmp",
        "flyer.png", "flyer.quillfen-partial", "quillfen.lock"})
    write_text(dir / name, name);
  fs::create_directories(dir / "kept.quillfen-part");
  fs::create_directories(dir / "logs");
  write_text(dir / "logs" / "deeper.quillfen-part", "x");
  testing::RecordingLog log;
  storage::remove_leftovers(dir.path());
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    left.push_back(fs::relative(entry.path(), dir.path()).generic_string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{"codes.json", "codes.json.bak", "flyer.png",
                                      "flyer.quillfen-partial", "kept.quillfen-part", "logs",
                                      "logs/deeper.quillfen-part", "notes.tmp", "quillfen.lock"}));
  EXPECT_TRUE(log.has(log::Level::Info, "removed leftover " + (dir / "codes.json.tmp").string()));
  EXPECT_TRUE(
      log.has(log::Level::Info, "removed leftover " + (dir / "flyer.png.quillfen-part").string()));
  storage::remove_leftovers(dir / "missing");  // nothing to do, nothing thrown
}

// The other copy of the program in these tests: takes the lock of QUILLFEN_TEST_FOLDER and
// exits 0, or 3 when another process holds it (4 for any other failure). With QUILLFEN_TEST_HOLD
// it keeps the lock, says so in the file "holding", and waits to be killed.
TEST(Storage, DISABLED_LockTaker) {
  const fs::path dir = testing::path_from_environment("QUILLFEN_TEST_FOLDER").value_or(fs::path());
  auto lock = storage::lock_data_folder(dir);
  if (!lock) std::exit(lock.error().held_elsewhere ? 3 : 4);
  if (std::getenv("QUILLFEN_TEST_HOLD") != nullptr) {
    write_text(dir / "holding", "yes");
    std::this_thread::sleep_for(std::chrono::seconds(60));
  }
  std::exit(0);
}

// Two real processes: only one holds a data folder's lock at a time, and the lock goes with its
// holder, also when the holder is killed.
TEST(Storage, OnlyOneProcessHoldsTheDataFolder) {
  TempDir dir;
  const fs::path data = dir / "new" / "data";
  const std::vector<std::pair<std::string, std::string>> folder = {
      {"QUILLFEN_TEST_FOLDER", testing::utf8_text(data)}};
  auto other_copy = [&] {
    testing::ChildTest child("Storage.DISABLED_LockTaker", folder);
    return child.started() ? child.wait(60000) : std::nullopt;
  };
  {
    auto lock = storage::lock_data_folder(data);  // creates the folder
    ASSERT_TRUE(lock.has_value()) << lock.error().text;
    EXPECT_TRUE(lock->held());
    EXPECT_TRUE(fs::is_regular_file(data / "quillfen.lock"));
    EXPECT_EQ(other_copy(), std::optional<int>(3));
    // A second lock in the same process is refused as well.
    auto again = storage::lock_data_folder(data);
    ASSERT_FALSE(again.has_value());
    EXPECT_TRUE(again.error().held_elsewhere);
  }
  EXPECT_EQ(other_copy(), std::optional<int>(0));

  std::vector<std::pair<std::string, std::string>> holding = folder;
  holding.emplace_back("QUILLFEN_TEST_HOLD", "1");
  testing::ChildTest holder("Storage.DISABLED_LockTaker", holding);
  ASSERT_TRUE(holder.started());
  while (!fs::exists(data / "holding") && !holder.wait(10).has_value()) {
  }
  ASSERT_TRUE(fs::exists(data / "holding"));
  auto refused = storage::lock_data_folder(data);
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().held_elsewhere) << refused.error().text;
  holder.kill();
  // The system releases a killed holder's lock; Windows may take a moment.
  std::expected<storage::FolderLock, storage::LockFailure> taken = storage::lock_data_folder(data);
  for (int i = 0; i < 100 && !taken; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    taken = storage::lock_data_folder(data);
  }
  EXPECT_TRUE(taken.has_value());
}

// Where the data folder cannot be made there is no lock, and the failure says why.
TEST(Storage, NoLockWhereTheFolderCannotBeMade) {
  TempDir dir;
  write_text(dir / "file", "x");
  auto lock = storage::lock_data_folder(dir / "file");
  ASSERT_FALSE(lock.has_value());
  EXPECT_FALSE(lock.error().held_elsewhere);
  EXPECT_FALSE(lock.error().text.empty());
}

TEST(Storage, FailedSaves) {
  TempDir dir;
  testing::RecordingLog log;
  write_text(dir / "file", "x");
  auto saved = storage::save_library(dir / "file" / "data", library_with("A"));
  ASSERT_FALSE(saved.has_value());
  EXPECT_NE(saved.error().text.find("Not a directory"), std::string::npos) << saved.error().text;
  const auto lines = log.entries();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, log::Level::Error);
  EXPECT_EQ(lines[0].second, "saving library: " + saved.error().text);

  // A library that cannot be written leaves the saved one as it was.
  ASSERT_TRUE(storage::save_library(dir.path(), library_with("kept")).has_value());
  Library bad = library_with("lost");
  bad.last_dir = "/home/\xff";
  saved = storage::save_library(dir.path(), bad);
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().text, "path contains invalid UTF-8 characters");
  EXPECT_EQ(read_text(dir / "codes.json"), pretty(library_with("kept")));
}

std::vector<Library> killed_save_libraries() {
  return {library_with("one", 300000), library_with("two"), library_with("three", 90000)};
}

std::string environment_text(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The saver that the test below kills: run only as its child.
TEST(Storage, DISABLED_SaverForTheKillTest) {
  const fs::path dir = testing::path_from_environment("QUILLFEN_TEST_FOLDER").value_or(fs::path());
  const std::vector<Library> libraries = killed_save_libraries();
  testing::write_text(dir / "ready", "saving");
  auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (std::size_t i = std::stoul(environment_text("QUILLFEN_TEST_ROUND"));
       std::chrono::steady_clock::now() < stop; ++i)
    (void)storage::save_library(dir, libraries[i % libraries.size()]);
}

// A save killed at any moment leaves codes.json as one of the libraries saved, whole.
TEST(Storage, KilledSavesNeverLeaveABrokenFile) {
  TempDir dir;
  const std::vector<Library> libraries = killed_save_libraries();
  ASSERT_TRUE(storage::save_library(dir.path(), libraries[0]).has_value());
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> wait_us(0, 30000);
  for (int round = 0; round < 100; ++round) {
    fs::remove(dir / "ready");
    testing::ChildTest child("Storage.DISABLED_SaverForTheKillTest",
                             {{"QUILLFEN_TEST_FOLDER", testing::utf8_text(dir.path())},
                              {"QUILLFEN_TEST_ROUND", std::to_string(round)}});
    ASSERT_TRUE(child.started());
    // The moment counts from the first save, not from the start of the process.
    while (!fs::exists(dir / "ready") && !child.wait(1).has_value()) {
    }
    ASSERT_TRUE(fs::exists(dir / "ready")) << "round " << round << ": the saver did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(wait_us(random)));
    child.kill();

    storage::Loaded loaded = storage::load_library(dir.path());
    ASSERT_EQ(loaded.notice, storage::LoadNotice::None)
        << "round " << round << ": " << loaded.message;
    bool known = std::find(libraries.begin(), libraries.end(), loaded.library) != libraries.end();
    ASSERT_TRUE(known) << "round " << round;
  }
}

#ifndef _WIN32
// A file bigger than the memory the program may use reads as unreadable instead of ending the
// program at start-up. The file is sparse, so it costs no disk. Linux only: Windows has no
// address-space limit for one process (job objects limit committed memory, which Wine ignores).
TEST(Storage, AFileTooBigForMemoryIsUnreadable) {
  testing::TempDir folder;
  const fs::path path = folder / "codes.json";
  { std::ofstream touch(path); }
  fs::resize_file(path, 3ull << 30);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{1ull << 30, 1ull << 30};
    setrlimit(RLIMIT_AS, &limit);
    const storage::ReadResult result = storage::read_library(path);
    const std::string* error = std::get_if<std::string>(&result);
    _exit(error != nullptr && *error == "not enough memory to read the file" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}
#endif

}  // namespace
}  // namespace quillfen
