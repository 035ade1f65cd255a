// Textures in the current OpenGL context.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

// Windows' own header stops at OpenGL 1.1; the value is the same on every system.
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

#include <cstdint>

#include "textures.hpp"

namespace quillfen {
namespace {

// Keeps no state of its own: the GL texture name travels inside the TextureId.
class GlTextures final : public Textures {
 public:
  TextureId upload(const std::string& /*name*/, const RgbaBitmap& image) override {
    // glTexImage2D reads width x height x 4 bytes without knowing the vector's size, so a 2 x 2
    // picture must have exactly 16. The cast widens the product to size_t before it is multiplied.
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
      return nullptr;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return nullptr;
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; with a single level the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Pixel-store settings belong to the whole context, so both are set for tightly packed rows
    // whatever was used before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width),
                 static_cast<GLsizei>(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    return reinterpret_cast<TextureId>(static_cast<std::uintptr_t>(texture));
  }

  void release(TextureId id) override {
    const auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id));
    glDeleteTextures(1, &texture);
  }
};

}  // namespace

std::unique_ptr<Textures> make_gl_textures() {
  return std::make_unique<GlTextures>();
}

}  // namespace quillfen
