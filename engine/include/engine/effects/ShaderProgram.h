#pragma once
// Shader programs for sprites: how a sprite's texels become pixels. The standard program
// multiplies the texel by the vertex colour (the sprite's colour and opacity); the greyscale
// program replaces each texel by its luminance, grey = 0.299 R + 0.587 G + 0.114 B, keeps the
// texel's alpha, and ignores the vertex colour, so tint and opacity no longer change a greyed
// sprite. Each call of createGreyscale makes a new program, as the game builds one per sprite.
//
// A drawing kind that carries a program calls apply on each quad it draws; back ends then
// shade the quad as Quad::greyscale says.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Renderer.h"

namespace engine {

class ShaderProgram : public Ref {
public:
    enum class Shading { Standard, Greyscale };

    static ShaderProgram* createStandard();
    static ShaderProgram* createGreyscale();

    Shading getShading() const { return shading_; }
    bool isGreyscale() const { return shading_ == Shading::Greyscale; }

    // Shapes a quad the way this program draws it.
    void apply(Quad& quad) const;
    // The pixel a texel becomes under the greyscale program.
    static Color4B greyscale(Color4B texel);

private:
    explicit ShaderProgram(Shading shading) : shading_(shading) {}
    Shading shading_;
};

}  // namespace engine
