/*
 * Shares textures between callers by mapping the full path of a file to one loaded texture.
 * Lookups, additions and removals by name go through keyFor(), so different names that resolve to
 * the same path meet in one entry.
 */
#include "engine/textures/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace engine {

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

bool TextureCache::isPVRName(const std::string& filename) {
    for (const char* suffix : {".pvr", ".pvr.ccz", ".pvr.gz"}) {
        std::string_view s(suffix);
        // Compares only the end of the name and respects case: "a.pvr" matches, "a.PVR" does not.
        if (filename.size() >= s.size() && filename.compare(filename.size() - s.size(), s.size(), s) == 0)
            return true;
    }
    return false;
}

std::string TextureCache::keyFor(const std::string& filename) const {
    return FileUtils::shared().fullPathForFilename(filename);
}

Texture* TextureCache::addImage(const std::string& filename) {
    if (filename.empty()) return nullptr;
    const std::string key = keyFor(filename);
    // A hit returns the texture as it was loaded, so a later change of pvrPremultiplied_ affects
    // only files loaded after it.
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    Texture* texture = Texture::createWithFile(filename, key);
    // Failures are not cached, so the next call tries the file again.
    if (!texture) return nullptr;
    texture->setPremultipliedAlpha(pvrPremultiplied_ && isPVRName(filename));
    textures_.emplace(key, texture);
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& filename) const {
    auto it = textures_.find(keyFor(filename));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& filename) { textures_.erase(keyFor(filename)); }

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            // Erasing invalidates the iterator, so the loop must end here.
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    // A count of 1 means that only the cache still refers to the texture.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void TextureCache::reloadAllTextures() {
    for (auto& [key, texture] : textures_) {
        // A texture that fails to reload stays in the cache with its previous content.
        if (!texture->reload()) log("texture %s: cannot reload, its file is gone", key.c_str());
    }
}

}  // namespace engine
