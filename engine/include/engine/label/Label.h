#pragma once
// Text labels. The content size is the text's layout (TextLayout.h): the measured text, or
// the box when dimensions are given (a free height of 0 grows with the text). The anchor
// defaults to the centre. The colour is the node's colour; the text is drawn from the same
// layout it was measured with.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/label/TextLayout.h"
#include "engine/textures/Texture.h"

namespace engine {

class Font;

struct LabelShadow {
    Point offset;
    float opacity = 1;  // 0 to 1
    float blur = 0;
};

class Label : public Node {
public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                         TextHAlignment hAlign, TextVAlignment vAlign = TextVAlignment::Top);
    using Node::init;
    bool init(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
              TextHAlignment hAlign, TextVAlignment vAlign);
    const char* kind() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    void enableShadow(Point offset, float opacity, float blur);
    void disableShadow() { shadow_.reset(); }
    const LabelShadow* getShadow() const { return shadow_ ? &*shadow_ : nullptr; }

    const TextLayout& getLayout() const { return layout_; }
    const Font& getFont() const { return *font_; }

    // The text as a white picture with coverage in alpha, made when first drawn.
    const Texture* getTextTexture();

    void draw(Renderer& renderer, const RenderState& self) override;
    void describe(NodeDescription& out) const override;

private:
    void relayout();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    std::optional<LabelShadow> shadow_;
    std::shared_ptr<const Font> font_;
    TextLayout layout_;
    RefPtr<Texture> rendered_;  // dropped when the text or its layout changes
};

// A label drawn from a digit strip: character c shows glyph (c − first character) of the
// strip, glyphs laid out left to right, then top to bottom. The content size is the number of
// characters × glyph width by the glyph height. Characters the strip has no glyph for take
// their place and show nothing. The anchor defaults to (0, 0).
class LabelAtlas : public Node {
public:
    // nullptr (logged) when the strip cannot be loaded.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, char startChar);
    using Node::init;
    bool init(const std::string& text, Texture* strip, int itemWidth, int itemHeight, char startChar);
    const char* kind() const override { return "LabelAtlas"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture* getTexture() const { return strip_.get(); }
    // The strip rectangle (texture pixels, y down) of a character's glyph, or nothing.
    std::optional<Rect> glyphRect(char c) const;

    void draw(Renderer& renderer, const RenderState& self) override;
    void describe(NodeDescription& out) const override;

private:
    std::string text_;
    RefPtr<Texture> strip_;
    int itemWidth_ = 0, itemHeight_ = 0;
    char startChar_ = '0';
};

}  // namespace engine
