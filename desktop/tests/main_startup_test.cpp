// Start-up steps that need no window: fitting the window to the work area, the fatal path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "i18n.hpp"
#include "log.hpp"
#include "main/file_logger.hpp"
#include "main/main.hpp"
#include "oracles.hpp"
#include "platform/fake/fake_platform.hpp"
#include "storage.hpp"

namespace quillfen {
namespace {

// Checks how the first window is fitted to the screen's work area and how a panic is reported,
// with the log caught in memory and a fake platform in place of message boxes. A Recording puts
// its sink into the log for the length of a scope, and the tests then read the lines and flushes
// it gathered. The sink, the fatal platform and the panic handler are process-wide, so each test
// that sets one in this process clears it before the object behind it goes. The last test needs a
// process that really dies, so it runs in a child and passes its result through a log file.
class RecordingSink final : public log::Sink {
 public:
  // The message is a view that may end with the call, so it is copied into a string.
  void write(log::Level level, std::string_view message) override {
    lines.emplace_back(level, std::string(message));
  }
  void flush() override { ++flushes; }
  std::vector<std::pair<log::Level, std::string>> lines;
  int flushes = 0;
};

// The log keeps a plain pointer to the sink. The destructor clears it before the member is
// destroyed, also when a failed ASSERT leaves the test early. Use one at a time: the destructor
// sets null, not the sink that was there before.
class Recording {
 public:
  Recording() { log::set_sink(&sink); }
  ~Recording() { log::set_sink(nullptr); }
  RecordingSink sink;
};

// Size and position are in units of 96 dpi: 1600x900 at 144 dpi has a scale of 1.5 and counts as
// 1066.67x600. One side that is too small is enough, as with 1219x2000.
TEST(MainStartup, SmallWorkAreasOpenMaximizedWithAReducedSize) {
  struct Case {
    WorkArea area;
    std::optional<float> dpi;
    float width, height, min_width, min_height, x, y;
    const char* line;
  };
  // Width is the area less 16 and height the area less 48, but at least 640x480: 500 - 48 = 452
  // becomes 480. The minimum size shrinks with them, hence 480 instead of 520. The position is the
  // scaled corner plus 8: 30 / 1.5 + 8 = 28 and 60 / 1.5 + 8 = 48. A dpi of 72 does not enlarge
  // the area, and a missing one counts as 96.
  const Case cases[] = {
      {{30, 60, 1600, 900},
       144.0f,
       1050.6666f,
       552,
       720,
       520,
       28,
       48,
       "small work area 1066.6666x600: opening maximized"},
      {{0, 0, 1280, 720},
       96.0f,
       1264,
       672,
       720,
       520,
       8,
       8,
       "small work area 1280x720: opening maximized"},
      {{0, 0, 800, 500},
       96.0f,
       784,
       480,
       720,
       480,
       8,
       8,
       "small work area 800x500: opening maximized"},
      {{0, 0, 600, 400},
       72.0f,
       640,
       480,
       640,
       480,
       8,
       8,
       "small work area 600x400: opening maximized"},
      {{0, 0, 1219, 2000},
       std::nullopt,
       1203,
       1952,
       720,
       520,
       8,
       8,
       "small work area 1219x2000: opening maximized"},
  };
  for (const Case& c : cases) {
    // A new sink for each case, so that exactly one line can be expected below.
    Recording recording;
    main::WindowOptions options;
    const auto line = main::fit_to_work_area(options, c.area, c.dpi);
    ASSERT_TRUE(line.has_value()) << c.line;
    EXPECT_EQ(*line, c.line);
    EXPECT_TRUE(options.maximized);
    // Compared with a small tolerance, since 1600 / 1.5 - 16 has no exact float value.
    EXPECT_FLOAT_EQ(options.width, c.width) << c.line;
    EXPECT_FLOAT_EQ(options.height, c.height) << c.line;
    EXPECT_FLOAT_EQ(options.min_width, c.min_width) << c.line;
    EXPECT_FLOAT_EQ(options.min_height, c.min_height) << c.line;
    EXPECT_FLOAT_EQ(*options.x, c.x) << c.line;
    EXPECT_FLOAT_EQ(*options.y, c.y) << c.line;
    ASSERT_EQ(recording.sink.lines.size(), 1u);
    EXPECT_EQ(recording.sink.lines[0].first, log::Level::Info);
    EXPECT_EQ(recording.sink.lines[0].second, c.line);
  }
}

TEST(MainStartup, LargeOrUnknownWorkAreasKeepTheCentredDefaults) {
  struct Case {
    std::optional<WorkArea> area;
    std::optional<float> dpi;
  };
  // 1220x840 is the smallest area that keeps the defaults, one unit wider than the small 1219
  // above. 2880x1800 at 192 dpi counts as 1440x900. A missing area, or one with no width, says
  // nothing about the screen and changes nothing.
  const Case cases[] = {
      {WorkArea{0, 0, 1920, 1040}, 96.0f},  {WorkArea{0, 0, 1220, 840}, std::nullopt},
      {WorkArea{0, 0, 2880, 1800}, 192.0f}, {std::nullopt, 96.0f},
      {WorkArea{0, 0, 0, 800}, 96.0f},
  };
  for (const Case& c : cases) {
    Recording recording;
    main::WindowOptions options;
    EXPECT_FALSE(main::fit_to_work_area(options, c.area, c.dpi).has_value());
    EXPECT_EQ(options.width, 1180);
    EXPECT_EQ(options.height, 780);
    EXPECT_EQ(options.min_width, 720);
    EXPECT_EQ(options.min_height, 520);
    EXPECT_FALSE(options.x.has_value());
    EXPECT_FALSE(options.maximized);
    EXPECT_TRUE(recording.sink.lines.empty());
  }
  main::WindowOptions defaults;
  EXPECT_EQ(defaults.title, "Quillfen");
  EXPECT_EQ(defaults.app_id, "Tallowmer.Quillfen");
}

TEST(MainStartup, APanicIsLoggedFlushedAndShownWithTheLogPath) {
  // An empty message still gives a full line, which then ends after the location's colon and
  // space.
  for (const char* message : {"index out of range", ""}) {
    Recording recording;
    FakePlatform platform;
    platform.language = "de-DE";
    main::set_fatal_platform(&platform);
    main::panic_hook("desktop/src/app/frame.cpp", 42, message);
    // Cleared while the platform still exists, because it is a local of this loop.
    main::set_fatal_platform(nullptr);

    ASSERT_EQ(recording.sink.lines.size(), 1u);
    EXPECT_EQ(recording.sink.lines[0].first, log::Level::Error);
    EXPECT_EQ(recording.sink.lines[0].second,
              std::string("panic at desktop/src/app/frame.cpp:42: ") + message);
    // At least one flush, not exactly one: what matters is that the line is pushed out before the
    // process ends.
    EXPECT_GE(recording.sink.flushes, 1);
    ASSERT_EQ(platform.message_boxes.size(), 1u);
    EXPECT_EQ(platform.message_boxes[0].title, "Quillfen");
    // The language is detected afresh (the environment's LANG may win over the system's).
    const Lang lang = i18n::detect_lang(platform);
    EXPECT_EQ(platform.message_boxes[0].text, std::string(i18n::text(lang, TextKey::HitAProblem)) +
                                                  "\n\n" + storage::log_path().string());
  }
}

TEST(MainStartup, ThePanicOfAnyModuleGoesThroughTheInstalledHook) {
  Recording recording;
  // With no handler installed, a panic still reaches the log but shows no box.
  log::set_panic_handler(nullptr);
  log::panic("worker.cpp", 7, "no hook yet");
  FakePlatform platform;
  main::set_fatal_platform(&platform);
  main::install_panic_hook();
  log::panic("worker.cpp", 8, "hooked");
  main::set_fatal_platform(nullptr);
  // Handlers are process-wide, so they are taken out again before the next test runs.
  log::set_panic_handler(nullptr);
  std::set_terminate(nullptr);
  ASSERT_EQ(recording.sink.lines.size(), 2u);
  EXPECT_EQ(recording.sink.lines[0].second, "panic at worker.cpp:7: no hook yet");
  EXPECT_EQ(recording.sink.lines[1].second, "panic at worker.cpp:8: hooked");
  // Two panics but one box: it comes from the second, after the hook was installed.
  EXPECT_TRUE(platform.message_boxes.size() == 1u);
}

// An exception that leaves a thread's function ends in std::terminate, so this passes only if
// install_panic_hook covers that route as well as log::panic.
TEST(MainStartupDeathTest, AnExceptionEscapingAThreadReachesThePanicHook) {
  testing::TempDir dir;
  // On Windows the death test runs this body again in a new process, which must log to the
  // first one's file: the path goes down through the environment.
  const std::optional<std::filesystem::path> inherited =
      testing::path_from_environment("QUILLFEN_DEATH_TEST_LOG");
  // In the process started again, dir is a different folder, so the inherited path has to win over
  // it.
  const std::filesystem::path path = inherited.value_or(dir / "quillfen.log");
  if (!inherited) {
    testing::set_environment("QUILLFEN_DEATH_TEST_LOG", testing::utf8_text(path));
  }
  // The block runs in a child process, so the sink and the hook it sets need no undoing here. The
  // file is what carries the line back.
  EXPECT_DEATH(
      {
        static main::FileLogger logger(main::open_log(path));
        log::set_sink(&logger);
        main::install_panic_hook();
        std::thread([] { throw std::runtime_error("worker broke"); }).join();
      },
      "");
  // Otherwise a repeated run in this process would take the old path for an inherited one.
  testing::unset_environment("QUILLFEN_DEATH_TEST_LOG");
  // A terminate handler is not told where the exception was thrown, so the location reads
  // unknown:0 and only the exception's text tells what happened.
  EXPECT_NE(testing::read_text(path).find("ERROR panic at unknown:0: worker broke\n"),
            std::string::npos);
}

}  // namespace
}  // namespace quillfen
