/*
 * Applies one of two shadings to quads, standard or greyscale, and computes the grey value of a
 * single texel.
 */
#include "engine/effects/ShaderProgram.h"

#include <cmath>

namespace engine {

ShaderProgram* ShaderProgram::createStandard() {
    auto* program = new ShaderProgram(Shading::Standard);
    program->autorelease();
    return program;
}

ShaderProgram* ShaderProgram::createGreyscale() {
    auto* program = new ShaderProgram(Shading::Greyscale);
    program->autorelease();
    return program;
}

void ShaderProgram::apply(Quad& quad) const {
    // Standard shading leaves the quad as it is.
    if (shading_ != Shading::Greyscale) return;
    quad.greyscale = true;
    quad.color = {255, 255, 255, 255};  // the vertex colour is not applied
}

// The weights add up to 1 and alpha is kept: pure red gives 0.299 * 255 = 76.245, rounded to 76.
Color4B ShaderProgram::greyscale(Color4B texel) {
    const float grey = 0.299f * float(texel.r) + 0.587f * float(texel.g) + 0.114f * float(texel.b);
    const auto value = uint8_t(std::lround(std::min(grey, 255.f)));
    return {value, value, value, texel.a};
}

}  // namespace engine
