#pragma once
// A texture together with the key it was made from; replaced whole when the key changes.
#include <string>

#include "textures.hpp"

namespace quillfen {

struct CachedTexture {
  Texture texture;
  std::string key;
};

}  // namespace quillfen
