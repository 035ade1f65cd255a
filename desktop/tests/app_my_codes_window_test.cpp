// The built program in a real window on its own Xvfb, started on a library of three codes:
// Ctrl+5 shows My codes, and the three cards' pictures on the screen read back as their codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "oracles.hpp"
#include "payload.hpp"
#include "pictures.hpp"
#include "records.hpp"
#include "verify.hpp"
#include "xvfb_support.hpp"

namespace quillfen {
namespace {

using namespace std::chrono_literals;

Design saved_link(const std::string& name, const std::string& url) {
  Design design;
  design.name = name;
  design.payload = Payload{Payload::Link{url}};
  return design;
}

TEST(MyCodesWindow, ThreeSavedCodesShowAsCardsWhosePicturesScan) {
  for (const char* tool : {"Xvfb", "xdotool", "import"}) {
    if (!testing::require_tool(tool)) return;
  }
  testing::Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const auto home = folder / "home";
  const auto data = folder / "data";
  const auto quillfen_data = data / "Tallowmer" / "Quillfen";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(quillfen_data);

  Library library;
  library.schema = 1;
  library.codes = {saved_link("Menu", "https://cafe.example/menu"),
                   saved_link("Reviews", "https://cafe.example/review"),
                   saved_link("Opening hours", "https://cafe.example/hours")};
  library.codes[1].payload = Payload{Payload::Review{"https://cafe.example/review"}};
  library.codes[2].style.dots = Dots::Rounded;
  const std::expected<std::string, std::string> json = library.to_json_pretty();
  ASSERT_TRUE(json.has_value()) << json.error();
  testing::write_text(quillfen_data / "codes.json", *json);

  const std::vector<std::string> environment = testing::program_environment(xvfb, home, data);
  const pid_t program = testing::spawn({testing::program_path()}, environment);
  ASSERT_GT(program, 0);
  setenv("DISPLAY", xvfb.display().c_str(), 1);

  const unsigned long window = testing::find_program_window(xvfb.display()).id;
  std::vector<std::string> texts;
  std::filesystem::path shot = folder / "my-codes.png";
  if (window != 0) {
    // The shortcut is ignored during the splash, and a loaded machine draws late: press it
    // again until the three cards read back or time is up.
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (texts.size() < 3 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(1s);
      testing::run_tool({"xdotool", "key", "--window", std::to_string(window), "ctrl+5"});
      std::this_thread::sleep_for(500ms);
      const testing::ToolResult import =
          testing::run_tool({"import", "-window", "root", shot.string()});
      if (import.exit_code != 0) {
        ADD_FAILURE() << import.err;
        break;
      }
      if (const auto picture = core::decode_image(testing::read_bytes(shot))) {
        texts = verify::decode_all(*picture);
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
      }
    }
    // QUILLFEN_KEEP_SCREENSHOTS names a folder to keep the picture in, for a look by eye.
    if (const char* keep = std::getenv("QUILLFEN_KEEP_SCREENSHOTS")) {
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / "my-codes.png",
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  kill(program, SIGTERM);
  if (!testing::wait_for(program, 10s)) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_NE(window, 0u) << "the program's window did not appear";

  EXPECT_EQ(texts,
            (std::vector<std::string>{"https://cafe.example/hours", "https://cafe.example/menu",
                                      "https://cafe.example/review"}));
}

}  // namespace
}  // namespace quillfen
