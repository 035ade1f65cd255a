// The log file: line format, rotation at start-up, a clock before 1970, no file, masking.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "locale.hpp"
#include "log.hpp"
#include "main/file_logger.hpp"
#include "oracles.hpp"

namespace quillfen {
namespace {

using std::chrono::system_clock;

// 2026-01-05 07:08:09.9 UTC.
system_clock::time_point fifth_of_january() {
  // The extra 900 ms show that a fraction of a second is cut off, not rounded: the lines below
  // expect 07:08:09, where rounding would give 07:08:10.
  return system_clock::time_point(std::chrono::milliseconds(1767596889900LL));
}

// Level names are padded to five characters and followed by one space, so INFO and WARN get two
// spaces, ERROR gets one, and the messages start in the same column.
TEST(MainLog, EachLevelWritesOneLineWithItsPaddedName) {
  struct Case {
    log::Level level;
    const char* line;  // empty: dropped
  };
  const Case cases[] = {
      {log::Level::Info, "2026-01-05 07:08:09Z INFO  hello\n"},
      {log::Level::Warn, "2026-01-05 07:08:09Z WARN  hello\n"},
      {log::Level::Error, "2026-01-05 07:08:09Z ERROR hello\n"},
      {log::Level::Debug, ""},
      {log::Level::Trace, ""},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const auto path = dir / "quillfen.log";
    {
      // The logger takes its clock as a function, so a fixed one lets whole lines be compared,
      // time stamp included.
      main::FileLogger logger(main::open_log(path), fifth_of_january);
      logger.write(c.level, "hello");
      logger.flush();
      // Unbuffered: the line is in the file before the logger goes.
      EXPECT_EQ(testing::read_text(path), c.line);
    }
    // enabled() must agree with write(): a caller that asks first may skip only the levels write()
    // drops. The right side is true when the expected line is not empty.
    EXPECT_EQ(main::FileLogger::enabled(c.level), *c.line != 0);
  }
}

// The GUI toolkit sets the C locale from the user's language; the time stamp stays the same.
TEST(MainLog, ACommaLocaleChangesNoLine) {
  testing::ScopedLocale german("de_DE.UTF-8");
  // Without this check a machine that lacks the German locale would pass the test while still
  // formatting in the plain one.
  ASSERT_TRUE(german.active());
  testing::TempDir dir;
  const auto path = dir / "quillfen.log";
  main::FileLogger logger(main::open_log(path), fifth_of_january);
  logger.write(log::Level::Info, "hello");
  // Read while the logger is alive and with no flush before it, so write() alone has to bring the
  // line into the file.
  EXPECT_EQ(testing::read_text(path), "2026-01-05 07:08:09Z INFO  hello\n");
  // 2100 is no leap year: this is the last second of February, and one second more is 1 March.
  EXPECT_EQ(main::timestamp(system_clock::time_point(std::chrono::seconds(4107542399))),
            "2100-02-28 23:59:59Z");
}

// Seconds below zero are held at the epoch instead of being turned into a date in the 1960s or
// earlier, so -1 and a moment about 30 years before 1970 give the same stamp.
TEST(MainLog, TimesBefore1970AndOddDatesAreWrittenInUtc) {
  struct Case {
    std::int64_t unix_seconds;
    const char* stamp;
  };
  // The other rows sit on calendar edges: 2000 has a 29 February because it divides by 400, 2100
  // has none, and 1767225599 is the last second of 2025.
  const Case cases[] = {
      {-1, "1970-01-01 00:00:00Z"},         {-86400LL * 365 * 30, "1970-01-01 00:00:00Z"},
      {0, "1970-01-01 00:00:00Z"},          {951782400, "2000-02-29 00:00:00Z"},
      {4107542399, "2100-02-28 23:59:59Z"}, {1767225599, "2025-12-31 23:59:59Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(main::timestamp(system_clock::time_point(std::chrono::seconds(c.unix_seconds))),
              c.stamp)
        << c.unix_seconds;
  }
}

TEST(MainLog, WithoutAFileNothingIsWrittenAndNothingFails) {
  // A log in a folder that is not there cannot be opened: the logger is handed no file.
  testing::TempDir dir;
  const auto path = dir / "missing" / "quillfen.log";
  std::FILE* file = main::open_log(path);
  // The rest of the test needs the null file. If the open succeeded, the logger would write a real
  // line and nothing here would be shown.
  ASSERT_EQ(file, nullptr);
  main::FileLogger logger(file, fifth_of_january);
  logger.write(log::Level::Error, "lost");
  logger.flush();
  // Still empty means that neither the failed open nor the logger created the missing folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(MainLog, LinesOfDifferentThreadsNeverInterleave) {
  testing::TempDir dir;
  const auto path = dir / "quillfen.log";
  {
    main::FileLogger logger(main::open_log(path), fifth_of_january);
    std::vector<std::thread> threads;
    // A long message makes a line of 27 + 300 characters, which gives a write made in several
    // pieces more room to be cut by another thread.
    const std::string message(300, 'm');
    for (int t = 0; t < 4; ++t) {
      // The threads hold the logger and the message by reference, so both must outlive them.
      threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) logger.write(log::Level::Info, message);
      });
    }
    // Joined before the scope ends and the logger goes. Destroying a thread that is still joinable
    // would also end the whole process.
    for (std::thread& thread : threads) thread.join();
  }
  const std::string expected = "2026-01-05 07:08:09Z INFO  " + std::string(300, 'm');
  std::istringstream lines(testing::read_text(path));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // A torn or mixed line fails this comparison. A lost one fails the count below, which expects
    // 4 threads x 200 lines = 800.
    EXPECT_EQ(line, expected);
    ++count;
  }
  EXPECT_EQ(count, 800);
}

// The limit itself still fits: 1,000,000 bytes stay in place and 1,000,001 are moved.
TEST(MainLog, ALogLargerThanAMillionBytesIsMovedAsideAtStart) {
  struct Case {
    std::size_t size;
    bool moved;
  };
  for (const Case& c : {Case{1'000'000, false}, Case{1'000'001, true}}) {
    testing::TempDir dir;
    const auto path = dir / "quillfen.log";
    const auto old_path = dir / "quillfen.old.log";
    // An old log is already there, so the moved case also shows that it is replaced, and the other
    // case that it is left alone.
    testing::write_text(old_path, "older");
    testing::write_text(path, std::string(c.size, 'x'));
    // Rotation comes before the log is opened. A stream opened earlier would keep writing to the
    // file that was moved aside.
    main::rotate_log(path);
    {
      main::FileLogger logger(main::open_log(path), fifth_of_january);
      logger.write(log::Level::Info, "next");
    }
    const std::string line = "2026-01-05 07:08:09Z INFO  next\n";
    if (c.moved) {
      EXPECT_EQ(std::filesystem::file_size(old_path), c.size);
      EXPECT_EQ(testing::read_text(path), line);
    } else {
      EXPECT_EQ(testing::read_text(old_path), "older");
      // The log is opened for appending: 1,000,000 bytes plus the 32 of the new line.
      EXPECT_EQ(std::filesystem::file_size(path), c.size + line.size());
    }
  }
  testing::TempDir dir;
  main::rotate_log(dir / "missing.log");  // no file: nothing happens
  // The old name puts ".old" before the extension, so missing.log would have become
  // missing.old.log.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.old.log"));
}

TEST(MainLog, WifiPasswordsAreMaskedInLoggedSymbolTexts) {
  struct Case {
    const char* text;
    const char* masked;
  };
  // The mask is three stars whatever the password's length. A semicolon after a backslash belongs
  // to the password, so a\;b\\c is masked whole and the bare semicolon before H ends it. A text
  // with two records has both masked, the field letter matches in either case, and a password with
  // no end is masked to the end of the text.
  const Case cases[] = {
      {"WIFI:T:WPA;S:Home;P:hunter22;;", "WIFI:T:WPA;S:Home;P:***;;"},
      {"WIFI:S:Cafe;T:WPA;P:a\\;b\\\\c;H:true;;", "WIFI:S:Cafe;T:WPA;P:***;H:true;;"},
      {"scan mismatch: expected WIFI:T:WEP;S:x;P:12345;; got WIFI:T:WEP;S:x;P:12346;;",
       "scan mismatch: expected WIFI:T:WEP;S:x;P:***;; got WIFI:T:WEP;S:x;P:***;;"},
      {"wifi:p:secret;s:net;;", "wifi:p:***;s:net;;"},
      {"WIFI:T:WPA;S:Home;P:unterminated", "WIFI:T:WPA;S:Home;P:***"},
      {"WIFI:T:nopass;S:Open net;;", "WIFI:T:nopass;S:Open net;;"},
      // A P: outside a Wi-Fi record, or inside a network name, is not a password.
      {"https://example.com/?P:1;x", "https://example.com/?P:1;x"},
      {"WIFI:S:P\\:art;P:pw;;", "WIFI:S:P\\:art;P:***;;"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(log::mask_secrets(c.text), c.masked) << c.text;
}

}  // namespace
}  // namespace quillfen
