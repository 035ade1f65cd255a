#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "pictures/decoders.hpp"

namespace quillfen::core::decoders {

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->offset) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->offset, length);
  reader->offset += length;
}

// Quiet handlers: a bad picture is an ordinary result here, not something to print.
[[noreturn]] void leave(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void ignore_warning(png_structp, png_const_charp) {}

// What libpng may allocate for itself while it reads one picture (row buffers, zlib, and the
// ancillary chunks it reads and keeps), beside the picture decoded into our own buffer. A
// declared chunk length is not backed by the file until it is read: a 61-byte file can declare
// a 2 GiB text chunk. libpng only warns about a chunk over its per-chunk limit and still
// allocates it, so the budget below is what holds; the limits keep honest files far from it.
constexpr png_alloc_size_t MAX_CHUNK_BYTES = 8u << 20;  // one chunk, or the text it inflates to
constexpr png_uint_32 MAX_KEPT_CHUNKS = 64;             // text, sPLT and unknown chunks kept
constexpr std::size_t MAX_WORKING_BYTES = 32u << 20;    // everything libpng holds at once

struct Budget {
  std::size_t used = 0;
};

// Each block carries its size in front of it, so that freeing it gives the bytes back.
constexpr std::size_t BLOCK_HEADER = alignof(std::max_align_t);
static_assert(BLOCK_HEADER >= sizeof(png_alloc_size_t));

png_voidp budget_malloc(png_structp png, png_alloc_size_t size) {
  auto* budget = static_cast<Budget*>(png_get_mem_ptr(png));
  if (size > MAX_WORKING_BYTES - budget->used) return nullptr;  // libpng refuses the chunk
  auto* block = static_cast<std::byte*>(std::malloc(BLOCK_HEADER + size));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  budget->used += size;
  return block + BLOCK_HEADER;
}

void budget_free(png_structp png, png_voidp memory) {
  if (memory == nullptr) return;
  std::byte* block = static_cast<std::byte*>(memory) - BLOCK_HEADER;
  png_alloc_size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  static_cast<Budget*>(png_get_mem_ptr(png))->used -= size;
  std::free(block);
}

// Only trivially destructible locals live here: libpng leaves through longjmp on errors.
bool read_png(png_structp png, png_infop info, RgbaBitmap& out, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
  png_set_chunk_malloc_max(png, MAX_CHUNK_BYTES);
  png_set_chunk_cache_max(png, MAX_KEPT_CHUNKS);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  if (!within_limits(width, height)) return false;

  int color_type = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, low-bit grey to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  if (!(color_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) return false;

  out = blank_bitmap(width, height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.pixels.data() + std::size_t{y} * width * 4;
  png_read_image(png, rows.data());
  return true;
}

}  // namespace

std::optional<RgbaBitmap> decode_png(std::span<const std::uint8_t> bytes) {
  Budget budget;
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, leave, ignore_warning,
                                             &budget, budget_malloc, budget_free);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  Reader reader{bytes.data(), bytes.size(), 0};
  png_set_read_fn(png, &reader, read_from_memory);
  RgbaBitmap out;
  std::vector<png_bytep> rows;
  bool ok = read_png(png, info, out, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace quillfen::core::decoders
