#pragma once
// A node that shows a rectangle of a texture: a whole picture file, a frame of a sheet, or
// nothing (an empty sprite whose content size the caller sets). The content size is the
// picture's size (a frame's original, untrimmed size); the anchor defaults to the centre.

#include <string>

#include "engine/core/Node.h"
#include "engine/effects/ShaderProgram.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture.h"

namespace engine {

// Blend factors as the GL constants the renderer maps them to.
struct BlendFunc {
    static constexpr unsigned kZero = 0, kOne = 1, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303;
    unsigned src = kSrcAlpha;
    unsigned dst = kOneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
    static constexpr BlendFunc alphaBlended() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc alphaPremultiplied() { return {kOne, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {kSrcAlpha, kOne}; }
};

class Sprite : public Node {
public:
    // An empty sprite (0 × 0 until a size is set).
    GX_CREATE_FUNC(Sprite)
    // nullptr (logged) when the picture cannot be loaded.
    static Sprite* create(const std::string& filename);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // nullptr (logged) when the frame cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool init(Texture* texture, const Rect& rect);
    bool init(SpriteFrame* frame);
    const char* kind() const override { return "Sprite"; }

    Texture* getTexture() const { return texture_.get(); }
    // Keeps the texture rect; a sprite without one gets the whole texture.
    void setTexture(Texture* texture);
    // The part of the texture shown, unrotated and untrimmed; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
    const Rect& getTextureRect() const { return textureRect_; }
    bool isTextureRectRotated() const { return rotated_; }

    // Shows the frame (its texture, rect and trimming); the content size becomes its original size.
    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // The frame set last, or nullptr for a sprite made from a texture.
    SpriteFrame* getDisplayFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // The program the sprite is drawn with (the greyscale one, for greyed-out cards); none
    // draws it the standard way.
    void setShaderProgram(ShaderProgram* program) { program_ = program; }
    ShaderProgram* getShaderProgram() const { return program_.get(); }
    bool isGreyscale() const;

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    // The picture file or sheet frame shown ("welcome/buttonStar0.png", "loading_1.png").
    std::string imageName() const;

    void draw(Renderer& renderer, const RenderState& self) override;
    void describe(NodeDescription& out) const override;

protected:
    // Where the texture rect is drawn, in the sprite's own space.
    Rect quadRect() const { return quadRect_; }

private:
    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect textureRect_;
    Rect quadRect_;
    bool rotated_ = false;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
    RefPtr<ShaderProgram> program_;
};

// Sprites that share one sheet's texture, drawn together (one sheet, one texture bind).
class SpriteBatchNode : public Node {
public:
    // nullptr (logged) when the picture cannot be loaded.
    static SpriteBatchNode* create(const std::string& filename);
    static SpriteBatchNode* createWithTexture(Texture* texture);
    bool init(Texture* texture);
    const char* kind() const override { return "SpriteBatchNode"; }
    Texture* getTexture() const { return texture_.get(); }

private:
    using Node::init;
    RefPtr<Texture> texture_;
};

}  // namespace engine
