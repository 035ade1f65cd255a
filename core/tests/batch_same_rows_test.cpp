// The table reader gives the very rows it gave before it was made linear: the saved fuzz inputs,
// the large inputs at the size limit and many generated tables, each with a single kind of
// separator and LF or CR LF line ends (the forms whose reading did not change), against a list
// of row fingerprints recorded from the earlier reader. QUILLFEN_WRITE_BATCH_ROWS=<file> writes
// that list instead of checking it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch.hpp"
#include "batch_stress_inputs.hpp"
#include "oracles.hpp"

namespace quillfen {
namespace {

namespace fs = std::filesystem;

// A small fixed generator, so that the tables are the same with every standard library.
class Tables {
 public:
  explicit Tables(std::uint64_t seed) : state_(seed) {}

  // Tokens of tables as people write them; "|" stands for the separator.
  std::string next(char separator) {
    static constexpr std::string_view tokens[] = {
        "|",
        "|",
        "|",
        "|",
        "\n",
        "\n",
        "\r\n",
        "\n\n",
        "\"",
        "\"\"",
        " ",
        "  ",
        "name",
        "Name",
        "url",
        "link",
        "text",
        "phone",
        "email",
        "ssid",
        "password",
        "security",
        "message",
        "subject",
        "type",
        "nom",
        "Nombre",
        "wifi",
        "sms",
        "review",
        "web",
        "WEP",
        "WPA2",
        "nopass",
        "open",
        "x",
        "Shop",
        "a b",
        "https://a.example/x",
        "shop.example",
        "a@b.co",
        "+1 (555) 010-2030",
        "5551234",
        "12-34",
        "WIFI:T:WPA;S:a;P:12345678;;",
        "WIFI:S:b;;",
        "BEGIN:VCARD\nFN:A\nEND:VCARD",
        "begin:",
        "\xEF\xBB\xBF",
        "\xC3\xA9",
        "5\" screen",
        "1.5",
        ":",
        "[",
        "]",
        "menu",
        "Text message",
        "e-mail",
        "Caf\xC3\xA9 Bar",
    };
    // A ';' or tab table starts with its separator outside quotes: with only quoted ones the
    // separator is now chosen differently on purpose.
    std::string out = separator == ',' ? "" : std::string("x") + separator;
    const std::size_t count = 3 + below(60);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view token = tokens[below(std::size(tokens))];
      if (token == "|")
        out += separator;
      else
        out += token;
    }
    return out;
  }

 private:
  std::size_t below(std::size_t n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::size_t>(state_ % n);
  }
  std::uint64_t state_;
};

// Everything a row holds: name, line, kind and symbol text, or the error.
std::uint64_t fingerprint(const std::vector<BatchRow>& rows) {
  std::string all;
  for (const BatchRow& row : rows) {
    all += row.name + '\x1f' + std::to_string(row.line) + '\x1f';
    if (row.result) {
      all += std::to_string(static_cast<int>(row.result->kind())) + '\x1f';
      all += payload::encode(*row.result).value_or("?");
    } else {
      all += "error " + std::to_string(static_cast<int>(row.result.error()));
    }
    all += '\x1e';
  }
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : all) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::map<std::string, std::string> all_inputs() {
  std::map<std::string, std::string> inputs;
  for (auto& [name, text] : testing::batch_stress_inputs()) inputs[name] = std::move(text);
  const fs::path fuzz = fs::path(QUILLFEN_TEST_DATA_DIR).parent_path() / "fuzz";
  for (const char* folder : {"corpus/batch", "regressions/batch"}) {
    if (!fs::exists(fuzz / folder)) continue;
    for (const auto& entry : fs::directory_iterator(fuzz / folder)) {
      if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
        inputs[std::string(folder) + "/" + entry.path().filename().string()] =
            testing::read_text(entry.path());
    }
  }
  Tables tables(0x5eed);
  for (const char separator : {',', ';', '\t'}) {
    for (int i = 0; i < 400; ++i) {
      std::ostringstream name;
      name << "generated/" << static_cast<int>(separator) << "/" << i;
      inputs[name.str()] = tables.next(separator);
    }
  }
  return inputs;
}

std::string line_of(const std::string& name, const std::vector<BatchRow>& rows) {
  std::ostringstream out;
  out << name << ' ' << rows.size() << ' ' << std::hex << fingerprint(rows);
  return out.str();
}

TEST(ParseRows, GivesTheRowsItGaveBefore) {
  const std::map<std::string, std::string> inputs = all_inputs();
  if (const char* target = std::getenv("QUILLFEN_WRITE_BATCH_ROWS")) {
    std::ofstream out(target);
    for (const auto& [name, text] : inputs) out << line_of(name, batch::parse_rows(text)) << '\n';
    GTEST_SKIP() << "wrote " << target;
  }
  std::map<std::string, std::string> recorded;
  std::istringstream list(testing::read_text(fs::path(QUILLFEN_TEST_DATA_DIR) / "batch-rows.txt"));
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) recorded[line.substr(0, line.find(' '))] = line;
  }
  ASSERT_FALSE(recorded.empty()) << "missing tests/data/batch-rows.txt";
  std::size_t checked = 0;
  for (const auto& [name, text] : inputs) {
    const auto found = recorded.find(name);
    if (found == recorded.end()) continue;  // a saved input added since
    EXPECT_EQ(line_of(name, batch::parse_rows(text)), found->second)
        << "input: " << text.substr(0, 200);
    ++checked;
  }
  EXPECT_GE(checked, 1200u);
}

}  // namespace
}  // namespace quillfen
