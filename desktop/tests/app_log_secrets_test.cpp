// No log line written while the preview reports a scan mismatch, or while the batch worker goes
// through its rows, holds the Wi-Fi password of a code being made.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app_harness.hpp"
#include "log.hpp"
#include "recording_log.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;

// Passwords with the characters that the Wi-Fi text escapes or that look like its own fields.
// Each has pieces that appear nowhere else, so finding one in a line means the password leaked.
const char* const PASSWORDS[] = {
    "plain-Amber-Otter-9",
    "Hush7;river\\stone",
    "P:Moss;;Lantern42",
    "quote\"Gravel:Fjord,",
};

// The password's distinctive pieces: the runs of letters and digits of five or more characters.
std::vector<std::string> pieces_of(std::string_view password) {
  std::vector<std::string> pieces;
  std::string run;
  for (const char c : std::string(password) + ' ') {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      run += c;
    } else {
      if (run.size() >= 5) pieces.push_back(run);
      run.clear();
    }
  }
  return pieces;
}

void expect_no_piece_logged(testing::RecordingLog& log, std::string_view password) {
  for (const std::string& piece : pieces_of(password)) {
    for (const std::string& line : log.lines())
      EXPECT_EQ(line.find(piece), std::string::npos)
          << "password piece " << piece << " in: " << line;
  }
}

struct EnglishHarness : AppHarness {
  EnglishHarness() {
    app().ui_lang = Lang::En;
    skip_splash();
  }
};

TEST(LogSecrets, ScanMismatchLinesHideThePassword) {
  for (const char* password : PASSWORDS) {
    testing::RecordingLog log;
    EnglishHarness h;
    // A byte that is not UTF-8 at the end of the password makes the reader's text differ from
    // the symbol text (a password copied from a scanned code can hold one), so the preview logs
    // the mismatch with both texts.
    h.app().make.design.payload =
        Payload::Wifi{"Harbour Guest", std::string(password) + "\xFF", WifiSecurity::Wpa, false};
    h.app().tab = Tab::Make;
    h.frame();
    ASSERT_TRUE(h.app().make.preview.has_value());
    ASSERT_TRUE(log.any_holds("scan mismatch")) << "the fixture no longer makes a mismatch";
    // The line quotes the symbol text, password field included, with the password masked.
    EXPECT_TRUE(log.any_holds("S:Harbour Guest;P:***;"));
    expect_no_piece_logged(log, password);
  }
}

void wait_for_batch(AppHarness& h) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (h.app().batch.batch_job && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    h.frame(0.1);
  }
  ASSERT_FALSE(h.app().batch.batch_job.has_value()) << "the batch did not finish";
}

// A table of Wi-Fi rows, one per password; the first row has no name, so its label is its SSID.
std::string wifi_table() {
  std::string table = "name,ssid,password,security\n";
  int row = 0;
  for (const char* password : PASSWORDS) {
    std::string cell(password);
    std::string quoted = "\"";
    for (const char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    table += (row == 0 ? std::string() : "Row " + std::to_string(row)) + ",Net " +
             std::to_string(row) + "," + quoted + ",WPA\n";
    ++row;
  }
  return table;
}

TEST(LogSecrets, BatchRowLinesHideThePasswords) {
  testing::RecordingLog log;
  EnglishHarness h;
  App& app = h.app();
  app.tab = Tab::Batch;
  app.batch.batch_text = wifi_table();
  h.frame();
  ASSERT_EQ(app.batch.batch_rows.size(), std::size(PASSWORDS));
  for (std::size_t i = 0; i < app.batch.batch_rows.size(); ++i) {
    ASSERT_TRUE(app.batch.batch_rows[i].result.has_value()) << "row " << i;
    const auto* wifi = app.batch.batch_rows[i].result->get_if<Payload::Wifi>();
    ASSERT_NE(wifi, nullptr);
    EXPECT_EQ(wifi->password, PASSWORDS[i]);
  }

  // Codes drawn in the background colour never scan back: every row logs its warning.
  app.make.design.style.fg = Rgb{255, 255, 255};
  app.make.design.style.bg = Rgb{255, 255, 255};
  h.platform.save_answers.push_back(h.scratch("unreadable.zip"));
  app.start_batch(false, h.now());
  wait_for_batch(h);
  ASSERT_TRUE(log.any_holds("did not pass the scan check"));

  // A logo that cannot be decoded stops the batch at its first row with a logged failure.
  app.make.design.style = Style{};
  app.make.design.logo_png = std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  h.platform.save_answers.push_back(h.scratch("failed.zip"));
  app.start_batch(false, h.now());
  wait_for_batch(h);
  ASSERT_TRUE(log.any_holds("batch failed"));

  for (const char* password : PASSWORDS) expect_no_piece_logged(log, password);
}

}  // namespace
}  // namespace quillfen
