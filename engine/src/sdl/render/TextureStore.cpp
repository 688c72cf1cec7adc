/*
 * Keeps a premultiplied copy of each drawn texture's pixels. pixelsFor converts on first use or
 * when the texture presents a different image, and stamps the entry with the frame number that
 * dropIdle later compares.
 */
#include "TextureStore.h"

#include <cstring>

namespace engine::render {

PixelImage TextureStore::convert(const Image& image, bool premultiplied) {
    PixelImage out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(size_t(out.width) * out.height);
    const uint8_t* p = image.pixels().data();
    out.opaque = true;
    for (uint32_t& word : out.pixels) {
        uint32_t a = p[3];
        out.opaque = out.opaque && a == 255;
        uint32_t r = p[0], g = p[1], b = p[2];
        if (!premultiplied && a != 255) {
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
            // Alpha 0 turns the colour to 0.
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
        }
        word = r | (g << 8) | (b << 16) | (a << 24);
        p += 4;
    }
    return out;
}

const PixelImage* TextureStore::pixelsFor(const Texture& texture, uint64_t frame) {
    const Image* source = texture.image();
    if (!source) return nullptr;
    Entry& entry = entries_[&texture];
    // A new entry's source is null, so this covers both first use and a replaced image. The copy
    // is refreshed in place, and its address stays the same.
    if (entry.source != source) {
        entry.texture = const_cast<Texture*>(&texture);
        entry.source = source;
        entry.pixels = convert(*source, texture.hasPremultipliedAlpha());
    }
    entry.lastUsed = frame;
    return &entry.pixels;
}

void TextureStore::dropIdle(uint64_t frame) {
    std::erase_if(entries_, [frame](const auto& item) { return frame - item.second.lastUsed > kIdleFrames; });
}

}  // namespace engine::render
