// Reading a file the user opened or dropped with the system's own calls, on the system the
// program was built for (under Wine for Windows): its bytes, or why not in the system's words.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <string>

#include "oracles.hpp"
#include "platform/system_files.hpp"

namespace quillfen {
namespace {

TEST(PlatformFiles, ReadsAUsersFileOrSaysWhyNot) {
  testing::TempDir dir;
  const auto table = dir / "table.csv";
  testing::write_text(table, "name,url\n");
  const FileBytes whole = read_system_file(table, 9);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(std::string(whole->begin(), whole->end()), "name,url\n");

  const struct {
    const char* what;
    std::filesystem::path path;
    std::uintmax_t limit;
    ReadFailure failure;
  } cases[] = {
      {"one byte over the limit", table, 8, ReadFailure::TooLarge},
      {"missing", dir / "gone.csv", 100, ReadFailure::Unreadable},
      {"a folder", dir.path(), 100, ReadFailure::Unreadable},
  };
  for (const auto& c : cases) {
    const FileBytes read = read_system_file(c.path, c.limit);
    ASSERT_FALSE(read.has_value()) << c.what;
    EXPECT_EQ(read.error().failure, c.failure) << c.what;
    EXPECT_FALSE(read.error().reason.empty()) << c.what;
  }
#ifndef _WIN32
  EXPECT_EQ(read_system_file(dir / "gone.csv", 100).error().reason, "No such file or directory");
  EXPECT_EQ(read_system_file(dir.path(), 100).error().reason, "Is a directory");
  // A file that is no regular file has no size to check first: its bytes are counted.
  const FileBytes endless = read_system_file("/dev/zero", 100'000);
  ASSERT_FALSE(endless.has_value());
  EXPECT_EQ(endless.error().failure, ReadFailure::TooLarge);
#endif
}

#ifdef _WIN32
TEST(PlatformFiles, AFileAnotherProgramHoldsIsInUse) {
  // As Excel holds an open workbook's CSV: opened with no sharing at all.
  testing::TempDir dir;
  const auto table = dir / "held.csv";
  testing::write_text(table, "name,url\n");
  HANDLE held = CreateFileW(table.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const FileBytes read = read_system_file(table, 100);
  CloseHandle(held);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().failure, ReadFailure::InUse);
  EXPECT_TRUE(read.error().reason.starts_with("error 32")) << read.error().reason;
  // Once it is closed, it reads.
  EXPECT_TRUE(read_system_file(table, 100).has_value());
}
#endif

}  // namespace
}  // namespace quillfen
