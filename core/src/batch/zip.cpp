/*
 * Builds a ZIP archive front to back through a byte sink, storing the entries without compression.
 * Each add sends a local header, the name and the data at once and queues a matching directory
 * record in directory_; finish then sends those records, closed by the end record. written_ counts
 * the bytes already sent and so supplies the offsets both steps record. Entries have to be added
 * before finish, which runs once; write_zip wraps that order for entries already in memory.
 */
#include <zlib.h>

#include <limits>

#include "batch.hpp"
#include "fault.hpp"

namespace quillfen::batch {
namespace {

constexpr std::uint16_t VERSION = 20;
constexpr std::uint16_t UTF8_NAMES = 0x0800;
// Packed as ZIP dates are, with years since 1980 shifted left by 9, the month by 5, then the day:
// 0 + 32 + 1 = 33.
constexpr std::uint16_t DATE_1980_01_01 = 33;
// Beyond these the fields would wrap and the archive would be unreadable.
constexpr std::uint64_t MAX_U32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t MAX_ENTRIES = std::numeric_limits<std::uint16_t>::max();

class LittleEndian {
 public:
  explicit LittleEndian(std::vector<std::uint8_t>& out) : out_(out) {}
  void u16(std::uint64_t value) { bytes(value, 2); }
  void u32(std::uint64_t value) { bytes(value, 4); }
  void append(const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), begin, begin + size);
  }

 private:
  // Emits the low `count` bytes, lowest first, so 0x04034B50 goes out as 50 4B 03 04. Higher bits
  // are dropped silently, which is why sizes and offsets are checked against their field widths
  // beforehand.
  void bytes(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<std::uint8_t>& out_;
};

// What the local header and the directory record both say of an entry, in the same order after
// the version needed: flags, method, time, date, CRC, sizes, name length and extra length.
void entry_fields(LittleEndian& out, std::uint32_t crc, std::uint64_t size,
                  std::uint64_t name_size) {
  out.u16(UTF8_NAMES);
  out.u16(0);  // stored
  out.u16(0);  // time
  out.u16(DATE_1980_01_01);
  out.u32(crc);
  out.u32(size);  // compressed
  out.u32(size);
  out.u16(name_size);
  out.u16(0);  // extra
}

}  // namespace

ZipWriter::ZipWriter(ByteSink sink) : sink_(std::move(sink)) {}

void ZipWriter::put(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  sink_(bytes);
  // Counted only once the sink has returned, so a sink that throws leaves written_ unchanged.
  written_ += bytes.size();
}

void ZipWriter::add(std::string_view name, std::span<const std::uint8_t> data) {
  if (finished_) fault("ZIP entry added after the directory");
  if (count_ >= MAX_ENTRIES) fault("too many ZIP entries");
  if (name.size() > std::numeric_limits<std::uint16_t>::max() || data.size() > MAX_U32 ||
      written_ > MAX_U32) {
    fault("ZIP entry too large");
  }
  const auto crc = static_cast<std::uint32_t>(crc32_z(0, data.data(), data.size()));
  // Taken before the header is sent, because the directory has to point at the start of the local
  // header.
  const auto offset = static_cast<std::uint32_t>(written_);

  std::vector<std::uint8_t> header;
  header.reserve(30 + name.size());
  LittleEndian local(header);
  local.u32(0x04034B50);
  local.u16(VERSION);
  entry_fields(local, crc, data.size(), name.size());
  local.append(name.data(), name.size());
  put(header);
  put(data);

  LittleEndian record(directory_);
  record.u32(0x02014B50);
  record.u16(VERSION);  // made by
  record.u16(VERSION);  // needed
  entry_fields(record, crc, data.size(), name.size());
  record.u16(0);  // comment
  record.u16(0);  // disk
  record.u16(0);  // internal attributes
  record.u32(0);  // external attributes
  record.u32(offset);
  record.append(name.data(), name.size());
  ++count_;
}

void ZipWriter::finish() {
  if (finished_) fault("ZIP directory written twice");
  finished_ = true;
  const std::uint64_t directory_offset = written_;
  // Measured before the end record is appended to the same buffer, since the size stored there
  // covers the entry records alone.
  const std::size_t directory_size = directory_.size();
  if (directory_offset > MAX_U32 || directory_size > MAX_U32) fault("ZIP archive too large");
  LittleEndian end(directory_);
  end.u32(0x06054B50);
  end.u16(0);  // this disk
  end.u16(0);  // disk of the directory
  end.u16(count_);
  end.u16(count_);
  end.u32(directory_size);
  end.u32(directory_offset);
  end.u16(0);  // comment
  put(directory_);
  directory_ = {};
}

std::vector<std::uint8_t> write_zip(std::span<const ZipEntry> entries) {
  if (entries.size() > MAX_ENTRIES) fault("too many ZIP entries");
  std::vector<std::uint8_t> out;
  ZipWriter writer([&](std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
  });
  for (const ZipEntry& entry : entries) writer.add(entry.name, entry.data);
  writer.finish();
  return out;
}

}  // namespace quillfen::batch
