#pragma once
// Every texture loaded from a file, once, under the name it was asked for. Names are looked up
// through the resource search paths. The cache holds a reference to each texture; whoever uses
// one retains it too, so removing a texture that is still shown is safe. Main thread only.

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/textures/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& shared();

    // The cached texture, loading it on first use; nullptr (logged) when the file is missing
    // or no picture we read.
    Texture* addImage(const std::string& filename);
    // Only what is already cached.
    Texture* textureForKey(const std::string& filename) const;

    // Unknown names and textures are ignored.
    void removeTextureForKey(const std::string& filename);
    void removeTexture(Texture* texture);
    void removeAllTextures();
    // Textures nobody but the cache holds.
    void removeUnusedTextures();

    // After the GL context was recreated: every texture re-reads its file.
    void reloadAllTextures();

    // Textures loaded from files named as PVR (".pvr", ".pvr.ccz", ".pvr.gz") are marked as
    // having premultiplied alpha while this is on (the default is off).
    void setPVRImagesHavePremultipliedAlpha(bool premultiplied) { pvrPremultiplied_ = premultiplied; }
    bool pvrImagesHavePremultipliedAlpha() const { return pvrPremultiplied_; }
    static bool isPVRName(const std::string& filename);

    size_t count() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& filename) const;

    std::unordered_map<std::string, RefPtr<Texture>> textures_;  // by resolved path
    bool pvrPremultiplied_ = false;
};

}  // namespace engine
