/*
 * Ties an uploaded texture to one Texture object at a time: moving hands over the id and leaves
 * the source empty, so the id is not released twice, and the fake only keeps records.
 */
#include "textures.hpp"

#include <utility>

namespace quillfen {

// The owner is kept as a pointer and must outlive the Texture. After a failed upload the name
// stays but the size is 0 x 0.
Texture::Texture(Textures& owner, const std::string& name, const RgbaBitmap& image)
    : owner_(&owner), id_(owner.upload(name, image)), name_(name) {
  if (id_ != nullptr) {
    width_ = image.width;
    height_ = image.height;
  }
}

Texture::~Texture() {
  reset();
}

Texture::Texture(Texture&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)),
      id_(std::exchange(other.id_, nullptr)),
      name_(std::move(other.name_)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
  // Moving onto itself would otherwise release the texture it is meant to keep.
  if (this != &other) {
    reset();
    owner_ = std::exchange(other.owner_, nullptr);
    id_ = std::exchange(other.id_, nullptr);
    name_ = std::move(other.name_);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

void Texture::reset() {
  if (owner_ != nullptr && id_ != nullptr) owner_->release(id_);
  id_ = nullptr;
  width_ = height_ = 0;
}

TextureId FakeTextures::upload(const std::string& name, const RgbaBitmap& image) {
  if (image.width == 0 || image.height == 0) return nullptr;
  uploads.push_back({name, image.width, image.height});
  // next_ starts at 1, so the first id differs from nullptr, which means failure.
  return reinterpret_cast<TextureId>(next_++);
}

void FakeTextures::release(TextureId id) {
  released.push_back(id);
}

}  // namespace quillfen
