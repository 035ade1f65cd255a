/*
 * Checks the two halves of a batch download: the file name made for each row, and the ZIP archive
 * that holds the files. The archive is tested byte by byte against the offsets of the ZIP format,
 * then through ZipWriter, whose streamed output must equal write_zip's, and last with unzip and
 * Python as independent readers. ZipWriter needs its calls in order: add for each entry, then
 * finish once, and nothing after that.
 */
#include <gtest/gtest.h>

#include "batch.hpp"
#include "fault.hpp"
#include "oracles.hpp"

namespace quillfen {
namespace {

// The index counts from zero and is printed plus one, padded to three digits: 0 gives 001, 999
// gives 1000. Each run of unusable characters becomes one hyphen, and a name with nothing usable
// leaves the number alone. The slug is cut at 40 characters without trimming again, so the last
// case (39 letters, then a blank) ends in a hyphen.
TEST(FileName, SlugsTheRowName) {
  struct Case {
    std::size_t index;
    const char* name;
    const char* ext;
    const char* expected;
  };
  const Case cases[] = {
      {0, "Café Menu!", "png", "001-Café-Menu.png"},
      {6, "!!! ... ???", "svg", "007.svg"},
      {6, "", "svg", "007.svg"},
      {41, "  Table -- 12 / Patio  ", "png", "042-Table-12-Patio.png"},
      {999, "Дом №5", "png", "1000-Дом-5.png"},
      {2, "東京 タワー", "svg", "003-東京-タワー.svg"},
      {0, "½ price", "png", "001-½-price.png"},
      {0,
       "bad\xFF"
       "byte",
       "png", "001-bad-byte.png"},
      {0, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefgh", "png",
       "001-abcdefghijklmnopqrstuvwxyzabcdefghijklmn.png"},
      {0, "éééééééééééééééééééééééééééééééééééééééééééé", "png",
       "001-éééééééééééééééééééééééééééééééééééééééé.png"},
      {0, "abcdefghijklmnopqrstuvwxyzabcdefghijklm nop", "png",
       "001-abcdefghijklmnopqrstuvwxyzabcdefghijklm-.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(batch::file_name(c.index, c.name, c.ext), c.expected) << c.name;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

// Reads four bytes, lowest first, as ZIP stores its numbers: 50 4B 03 04 gives 0x04034B50. The
// caller keeps at + 3 inside the vector. The top byte is widened before its shift, since a byte of
// 0x80 or more shifted by 24 does not fit an int.
std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(WriteZip, EmptyArchiveIsTheEndRecordAlone) {
  // The end record is 22 bytes: its signature, then 18 bytes that are all zero as there are no
  // entries, no directory and no comment.
  const std::vector<std::uint8_t> expected = {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0,
                                              0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(batch::write_zip({}), expected);
}

TEST(WriteZip, LaysOutHeadersAsStoredEntries) {
  const std::vector<ZipEntry> entries = {{"a.txt", bytes_of("hello")}, {"empty.svg", {}}};
  const std::vector<std::uint8_t> zip = batch::write_zip(entries);
  // A local header takes 30 bytes plus name and data, a directory record 46 plus name, the end
  // record 22: 40 + 39 + 51 + 55 + 22 = 207. ASSERT stops here on a wrong size, as the reads below
  // index by these offsets.
  ASSERT_EQ(zip.size(), (30 + 5 + 5) + (30 + 9) + (46 + 5) + (46 + 9) + 22);
  EXPECT_EQ(u32_at(zip, 0), 0x04034B50u);
  // Flag bit 11 marks the names as UTF-8.
  EXPECT_EQ(zip[6] | zip[7] << 8, 0x0800);
  EXPECT_EQ(zip[12], 33);
  EXPECT_EQ(u32_at(zip, 14), 0x3610A686u);  // CRC-32 of "hello"
  const std::size_t second = 40;
  EXPECT_EQ(u32_at(zip, second), 0x04034B50u);
  EXPECT_EQ(u32_at(zip, second + 14), 0u);
  EXPECT_EQ(u32_at(zip, second + 18), 0u);
  const std::size_t directory = second + 39;
  EXPECT_EQ(u32_at(zip, directory), 0x02014B50u);
  // The first directory record is 46 + 5 = 51 bytes long; the local offset sits 42 bytes into a
  // record.
  EXPECT_EQ(u32_at(zip, directory + 51 + 42), second);  // second entry's local offset
  const std::size_t end = zip.size() - 22;
  EXPECT_EQ(u32_at(zip, end), 0x06054B50u);
  EXPECT_EQ(zip[end + 8], 2);
  EXPECT_EQ(zip[end + 10], 2);
  EXPECT_EQ(u32_at(zip, end + 12), 51u + 55u);
  EXPECT_EQ(u32_at(zip, end + 16), directory);
}

// The archive leaves the writer entry by entry: everything before the directory has gone to the
// sink by the time the next entry is added, and the whole is write_zip's archive.
TEST(WriteZip, AWriterHandsOverEachEntryAsItIsAdded) {
  const std::vector<ZipEntry> entries = {
      {"001-a.png", bytes_of("first")}, {"001-a.svg", {}}, {"002-Caf\u00e9.png", bytes_of("x")}};
  const std::vector<std::uint8_t> whole = batch::write_zip(entries);
  std::vector<std::uint8_t> streamed;
  batch::ZipWriter writer([&](std::span<const std::uint8_t> bytes) {
    streamed.insert(streamed.end(), bytes.begin(), bytes.end());
  });
  std::size_t local_end = 0;
  for (const ZipEntry& entry : entries) {
    writer.add(entry.name, entry.data);
    // Sizes are in bytes, so the é counts twice: the running ends are 44, 83 and 127.
    local_end += 30 + entry.name.size() + entry.data.size();
    EXPECT_EQ(streamed.size(), local_end) << entry.name;
  }
  writer.finish();
  EXPECT_EQ(streamed, whole);
  EXPECT_THROW(writer.add("late.png", bytes_of("x")), Fault);
}

TEST(WriteZip, RefusesMoreEntriesThanTheCountFieldHolds) {
  // A wrapped count would make an archive no reader opens; the caller never gets that far.
  const std::vector<ZipEntry> entries(65536, ZipEntry{"a", {}});
  EXPECT_THROW(batch::write_zip(entries), Fault);
  // The largest count that fits 16 bits still works; each entry costs 31 bytes locally and 47 in
  // the directory.
  EXPECT_EQ(batch::write_zip(std::span(entries).first(65535)).size(), 65535u * (31 + 47) + 22);
}

TEST(WriteZip, ArchivePassesOtherReaders) {
  if (!testing::require_tool("unzip") || !testing::require_tool("python3")) return;
  // 70000 bytes do not fit a 16-bit size.
  std::vector<std::uint8_t> binary(70000);
  for (std::size_t i = 0; i < binary.size(); ++i)
    binary[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  const std::vector<ZipEntry> entries = {
      {batch::file_name(0, "Café Menu!", "png"), binary},
      {batch::file_name(0, "Café Menu!", "svg"),
       bytes_of("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")},
      {"002-東京.png", {}},
  };
  testing::TempDir dir;
  const auto path = dir / "batch.zip";
  testing::write_bytes(path, batch::write_zip(entries));

  const testing::ToolResult test = testing::run_tool({"unzip", "-t", path.string()});
  EXPECT_EQ(test.exit_code, 0) << test.out << test.err;
  EXPECT_NE(test.out.find("No errors detected"), std::string::npos) << test.out;

  // Python's reader checks each CRC while reading; the bytes are compared with the originals.
  for (std::size_t i = 0; i < entries.size(); ++i)
    testing::write_bytes(dir / std::to_string(i), entries[i].data);
  // Prints one line per entry: name, length, whether the bytes equal the file named by the entry's
  // index, and whether it is stored uncompressed.
  const char* script =
      "import os, sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1]) as z:\n"
      "    for i, info in enumerate(z.infolist()):\n"
      "        data = z.read(info)\n"
      "        same = data == open(os.path.join(sys.argv[2], str(i)), 'rb').read()\n"
      "        stored = info.compress_type == zipfile.ZIP_STORED\n"
      "        sys.stdout.buffer.write(('%s %d %s %s\\n' % (info.filename, len(data), same, "
      "stored)).encode())\n";
  const testing::ToolResult listed =
      testing::run_tool({"python3", "-c", script, path.string(), dir.path().string()});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  std::string expected;
  for (const ZipEntry& entry : entries)
    expected += entry.name + " " + std::to_string(entry.data.size()) + " True True\n";
  EXPECT_EQ(listed.out, expected);
}

}  // namespace
}  // namespace quillfen
