// A file written a piece at a time: nothing under the target's name until it is all on the disk,
// and the temporary file gone after every way it can fail.
#include "storage/streaming_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <system_error>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "oracles.hpp"
#include "storage/durable_file.hpp"

namespace quillfen {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> folder_entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> pattern(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * seed + i / 251);
  return bytes;
}

TEST(StreamingFile, PiecesOfEverySizeBecomeTheTargetOnlyWhenCommitted) {
  testing::TempDir folder;
  const fs::path target = folder / "codes.zip";
  testing::write_text(target, "older file");
  // Small pieces fill the buffer; one past its size goes out on its own, between them.
  const std::vector<std::vector<std::uint8_t>> pieces = {
      pattern(30, 3),      pattern(0, 1),          pattern(700'000, 5),
      pattern(400'000, 7), pattern(3'000'000, 11), pattern(5, 13)};
  std::vector<std::uint8_t> expected;
  {
    storage::StreamingFile file(target);
    for (const auto& piece : pieces) {
      file.write(piece);
      expected.insert(expected.end(), piece.begin(), piece.end());
      // Meanwhile the user's name still holds the older file.
      EXPECT_EQ(testing::read_text(target), "older file");
    }
    EXPECT_EQ(folder_entries(folder.path()),
              (std::vector<std::string>{"codes.zip", "codes.zip.quillfen-part"}));
    ASSERT_TRUE(file.commit().has_value());
  }
  EXPECT_TRUE(testing::read_bytes(target) == expected);
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"codes.zip"});
}

TEST(StreamingFile, AnUnfinishedFileIsRemovedAndTheTargetKept) {
  testing::TempDir folder;
  const fs::path target = folder / "stickers.pdf";
  testing::write_text(target, "older file");
  {
    storage::StreamingFile dropped(target);
    dropped.write(pattern(2'000'000, 3));
  }  // as when the batch stops on a row that cannot be made, or on a fault
  {
    storage::StreamingFile discarded(target);
    discarded.write(pattern(10, 3));
    discarded.discard();
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"stickers.pdf"});
  }
  EXPECT_EQ(testing::read_text(target), "older file");
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"stickers.pdf"});
}

TEST(StreamingFile, AFileThatCannotBeCreatedGivesTheSystemsText) {
  testing::TempDir folder;
  storage::StreamingFile file(folder / "missing" / "codes.zip");
  const std::string missing = std::make_error_code(std::errc::no_such_file_or_directory).message();
  ASSERT_TRUE(file.error().has_value());
  EXPECT_EQ(*file.error(), missing);
  file.write(pattern(10, 1));
  EXPECT_EQ(file.commit(), std::unexpected(missing));
  EXPECT_TRUE(folder_entries(folder.path()).empty());
}

#ifndef _WIN32
// A disk that fills up part way: here a file-size limit, which fails writes past it as a full
// disk would. Linux only (Windows has no such limit for one process).
TEST(StreamingFile, ADiskThatFillsUpPartWayLeavesTheTargetAlone) {
  testing::TempDir folder;
  const fs::path target = folder / "codes.zip";
  testing::write_text(target, "older file");
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{1'500'000, before.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::expected<void, std::string> committed;
  std::optional<std::string> error_while_writing;
  {
    storage::StreamingFile file(target);
    for (int i = 0; i < 8; ++i) file.write(pattern(300'000, 3));
    error_while_writing = file.error();
    committed = file.commit();
  }
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  const std::string too_large = std::make_error_code(std::errc::file_too_large).message();
  EXPECT_EQ(error_while_writing, too_large);
  EXPECT_EQ(committed, std::unexpected(too_large));
  EXPECT_EQ(testing::read_text(target), "older file");
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"codes.zip"});
}
#endif

}  // namespace
}  // namespace quillfen
