#pragma once
// The pixels the rasteriser samples for each engine texture: premultiplied copies, made on
// first use and dropped when a texture has not been drawn for a while. The store holds a
// reference to each texture it copied, so a texture's address cannot be reused for another
// one while its copy is here.

#include <cstdint>
#include <unordered_map>

#include "Rasterizer.h"
#include "engine/base/RefPtr.h"
#include "engine/textures/Texture.h"

namespace engine::render {

class TextureStore {
public:
    // Frames a copy survives without being drawn.
    static constexpr uint64_t kIdleFrames = 300;

    // nullptr when the texture's pixels cannot be decoded (the texture logs why).
    const PixelImage* pixelsFor(const Texture& texture, uint64_t frame);
    void dropIdle(uint64_t frame);
    size_t size() const { return entries_.size(); }

    // Straight-alpha RGBA bytes to premultiplied words (`premultiplied`: they already are).
    static PixelImage convert(const Image& image, bool premultiplied);

private:
    struct Entry {
        RefPtr<Texture> texture;
        const Image* source = nullptr;  // changes when the texture re-reads its file
        PixelImage pixels;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace engine::render
