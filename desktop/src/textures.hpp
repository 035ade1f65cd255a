#pragma once
// Named GUI textures made from RGBA pictures. The OpenGL implementation uploads them; the fake
// hands out ids only, so the whole App runs in tests without a GL context.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "types.hpp"

namespace quillfen {

// The toolkit's texture id (ImTextureID is a void*).
using TextureId = void*;

class Textures {
 public:
  virtual ~Textures() = default;
  // Straight-alpha RGBA; linear filtering, clamped to the edge, no mipmaps. Returns nullptr
  // when the picture is empty or the upload failed.
  virtual TextureId upload(const std::string& name, const RgbaBitmap& image) = 0;
  virtual void release(TextureId id) = 0;
};

// An uploaded texture that releases itself; move-only.
class Texture {
 public:
  Texture() = default;
  Texture(Textures& owner, const std::string& name, const RgbaBitmap& image);
  ~Texture();
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  explicit operator bool() const { return id_ != nullptr; }
  TextureId id() const { return id_; }
  const std::string& name() const { return name_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

 private:
  void reset();
  Textures* owner_ = nullptr;
  TextureId id_ = nullptr;
  std::string name_;
  std::uint32_t width_ = 0, height_ = 0;
};

// Textures in the current OpenGL context; needs a live context for every call.
std::unique_ptr<Textures> make_gl_textures();

// Ids without pixels on a GPU, and a record of what was uploaded and released.
class FakeTextures final : public Textures {
 public:
  struct Upload {
    std::string name;
    std::uint32_t width = 0, height = 0;
  };
  TextureId upload(const std::string& name, const RgbaBitmap& image) override;
  void release(TextureId id) override;

  std::vector<Upload> uploads;
  std::vector<TextureId> released;
  std::size_t live() const { return uploads.size() - released.size(); }

 private:
  std::uintptr_t next_ = 1;
};

}  // namespace quillfen
