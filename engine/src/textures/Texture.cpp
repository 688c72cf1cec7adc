/*
 * Describes a texture by name and size and decodes its pixels only when image() first asks for
 * them. Textures come from a file, which reload() can read again, or from a ready image without a
 * path.
 */
#include "engine/textures/Texture.h"

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace engine {
namespace {

std::optional<ImageInfo> readInfoFromFile(const std::string& path) {
    std::string bytes = FileUtils::shared().getStringFromFile(path);
    // An empty result is treated as a missing file.
    if (bytes.empty()) return std::nullopt;
    return Image::readInfo(bytes, path);
}

}  // namespace

Texture* Texture::createWithFile(const std::string& name, const std::string& path) {
    auto info = readInfoFromFile(path);
    if (!info) {
        logAt(LogLevel::Error, "texture %s: cannot load %s", name.c_str(), path.c_str());
        return nullptr;
    }
    auto* texture = new Texture();
    texture->name_ = name;
    texture->path_ = path;
    texture->width_ = info->width;
    texture->height_ = info->height;
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithImage(const std::string& name, Image image) {
    auto* texture = new Texture();
    texture->name_ = name;
    // The size is taken before the image is moved away below.
    texture->width_ = image.width();
    texture->height_ = image.height();
    texture->image_ = std::make_unique<Image>(std::move(image));
    texture->autorelease();
    return texture;
}

const Image* Texture::image() const {
    // Returns what is cached, which is null after a failed decode, so a broken file is not read
    // and decoded on each call.
    if (image_ || decodeFailed_ || path_.empty()) return image_.get();
    auto decoded = Image::decode(FileUtils::shared().getStringFromFile(path_), path_);
    if (!decoded) {
        decodeFailed_ = true;
        return nullptr;
    }
    image_ = std::make_unique<Image>(std::move(*decoded));
    return image_.get();
}

bool Texture::reload() {
    if (path_.empty()) return true;
    auto info = readInfoFromFile(path_);
    // Nothing has changed yet at this point, so a failed reload keeps the old size and pixels.
    if (!info) return false;
    width_ = info->width;
    height_ = info->height;
    // Frees the old pixels, which ends pointers returned by image(); the next call decodes the new
    // file.
    image_.reset();
    decodeFailed_ = false;
    return true;
}

}  // namespace engine
