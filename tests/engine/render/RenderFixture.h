#pragma once
// Draws quads straight into an SdlRenderer whose design size equals its frame (one pixel per
// unit unless a test asks for another design size) and reads pixels back.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Renderer.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/textures/Texture.h"

namespace rendertest {

}  // namespace rendertest

namespace engine {
inline std::ostream& operator<<(std::ostream& out, const engine::Color4B& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace rendertest {

// Pixel (x, y) of the frame, y down.
inline engine::Color4B pixelAt(const engine::SdlRenderer& renderer, int x, int y) {
    SDL_Surface* s = renderer.surface();
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// A texture made in memory from straight-alpha RGBA pixels, rows top to bottom.
inline engine::RefPtr<engine::Texture> makeTexture(int width, int height, const std::vector<engine::Color4B>& pixels) {
    std::vector<uint8_t> rgba;
    for (const auto& c : pixels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    return engine::Texture::createWithImage("test", engine::Image(width, height, std::move(rgba)));
}

inline engine::Quad solid(engine::Rect rect, engine::Color4B color) {
    engine::Quad quad;
    quad.rect = rect;
    quad.color = color;
    return quad;
}

inline engine::Quad textured(engine::Rect rect, const engine::Texture* texture, engine::Rect textureRect) {
    engine::Quad quad;
    quad.rect = rect;
    quad.texture = texture;
    quad.textureRect = textureRect;
    return quad;
}

}  // namespace rendertest
