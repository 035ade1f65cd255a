#include <zlib.h>

#include <limits>

#include "batch.hpp"
#include "fault.hpp"

namespace quillfen::batch {
namespace {

constexpr std::uint16_t VERSION = 20;
constexpr std::uint16_t UTF8_NAMES = 0x0800;
constexpr std::uint16_t DATE_1980_01_01 = 33;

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
  void bytes(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<std::uint8_t>& out_;
};

}  // namespace

std::vector<std::uint8_t> write_zip(std::span<const ZipEntry> entries) {
  // Beyond these the fields would wrap and the archive would be unreadable.
  constexpr std::uint64_t max_u32 = std::numeric_limits<std::uint32_t>::max();
  if (entries.size() > std::numeric_limits<std::uint16_t>::max()) fault("too many ZIP entries");

  std::vector<std::uint8_t> out;
  LittleEndian write(out);
  std::vector<std::uint32_t> crcs, offsets;
  for (const ZipEntry& entry : entries) {
    if (entry.name.size() > std::numeric_limits<std::uint16_t>::max() ||
        entry.data.size() > max_u32 || out.size() > max_u32) {
      fault("ZIP entry too large");
    }
    const auto crc = static_cast<std::uint32_t>(crc32_z(0, entry.data.data(), entry.data.size()));
    crcs.push_back(crc);
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    write.u32(0x04034B50);
    write.u16(VERSION);
    write.u16(UTF8_NAMES);
    write.u16(0);  // stored
    write.u16(0);  // time
    write.u16(DATE_1980_01_01);
    write.u32(crc);
    write.u32(entry.data.size());
    write.u32(entry.data.size());
    write.u16(entry.name.size());
    write.u16(0);  // extra
    write.append(entry.name.data(), entry.name.size());
    write.append(entry.data.data(), entry.data.size());
  }

  const std::size_t directory_offset = out.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ZipEntry& entry = entries[i];
    write.u32(0x02014B50);
    write.u16(VERSION);  // made by
    write.u16(VERSION);  // needed
    write.u16(UTF8_NAMES);
    write.u16(0);  // stored
    write.u16(0);  // time
    write.u16(DATE_1980_01_01);
    write.u32(crcs[i]);
    write.u32(entry.data.size());
    write.u32(entry.data.size());
    write.u16(entry.name.size());
    write.u16(0);  // extra
    write.u16(0);  // comment
    write.u16(0);  // disk
    write.u16(0);  // internal attributes
    write.u32(0);  // external attributes
    write.u32(offsets[i]);
    write.append(entry.name.data(), entry.name.size());
  }
  const std::size_t directory_size = out.size() - directory_offset;
  if (directory_offset > max_u32 || directory_size > max_u32) fault("ZIP archive too large");

  write.u32(0x06054B50);
  write.u16(0);  // this disk
  write.u16(0);  // disk of the directory
  write.u16(entries.size());
  write.u16(entries.size());
  write.u32(directory_size);
  write.u32(directory_offset);
  write.u16(0);  // comment
  return out;
}

}  // namespace quillfen::batch
