/*
 * Shows text in two ways: Label lays it out with a font and draws it as one texture, and
 * LabelAtlas cuts each character from a strip of equal cells. In Label a change of text, font,
 * size, box or alignment goes through relayout, which measures at once but leaves the rendering to
 * the next getTextTexture. LabelAtlas keeps no picture of its text and builds its quads anew on
 * each draw. Both report their text and the box it covers through describe.
 */
#include "engine/label/Label.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Renderer.h"
#include "engine/label/Font.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

// The axis-aligned box that a rect of the node's own space covers in design coordinates.
Rect boxInDesign(const Node& node, const Rect& local) {
    // All four corners are needed: once the node is rotated, any of them may be the outermost.
    const Point corners[] = {local.origin, Point(local.getMaxX(), local.getMinY()),
                             Point(local.getMinX(), local.getMaxY()), Point(local.getMaxX(), local.getMaxY())};
    Point low = node.convertToWorldSpace(corners[0]), high = low;
    for (const Point& corner : corners) {
        const Point p = node.convertToWorldSpace(corner);
        low = Point(std::min(low.x, p.x), std::min(low.y, p.y));
        high = Point(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    return Rect(low, Size(high.x - low.x, high.y - low.y));
}

}  // namespace

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    // Zero dimensions set no limits, so the label takes its size from the text and breaks lines
    // only at newlines.
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                     TextHAlignment hAlign, TextVAlignment vAlign) {
    return createAutoreleased<Label>(text, fontName, fontSize, dimensions, hAlign, vAlign);
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                 TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    font_ = Font::forName(fontName);
    relayout();
    return true;
}

// Has to follow any change to what layoutText reads, and needs font_ to be set. It drops the old
// texture, so the next draw makes one that fits the new layout, and keeps the content size equal
// to the layout's.
void Label::relayout() {
    layout_ = layoutText(*font_, text_, fontSize_, dimensions_, hAlign_, vAlign_);
    rendered_ = nullptr;
    setContentSize(layout_.size);
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    font_ = Font::forName(name);
    relayout();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == hAlign_) return;
    hAlign_ = alignment;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == vAlign_) return;
    vAlign_ = alignment;
    relayout();
}

void Label::enableShadow(Point offset, float opacity, float blur) { shadow_ = LabelShadow{offset, opacity, blur}; }

// Renders on the first call after a relayout and reuses the result. The label holds the texture,
// so the pointer should not be kept past the next change to the label.
const Texture* Label::getTextTexture() {
    if (!rendered_) rendered_ = Texture::createWithImage("label:" + text_, font_->render(layout_, fontSize_));
    return rendered_.get();
}

void Label::draw(Renderer& renderer, const RenderState& self) {
    if (layout_.glyphs.empty() || layout_.size.width <= 0 || layout_.size.height <= 0) return;
    const Texture* texture = getTextTexture();
    Quad quad;
    quad.texture = texture;
    quad.rect = Rect(Point(), layout_.size);
    quad.textureRect = Rect(Point(), texture->getContentSize());
    if (shadow_) {
        Quad shadow = quad;
        shadow.transform = self.transform.concat(AffineTransform{1, 0, 0, 1, shadow_->offset.x, shadow_->offset.y});
        // The shadow fades with the node: opacity 200 and shadow opacity 0.5 give 100. The clamp
        // keeps the product within a byte.
        shadow.color = {0, 0, 0, uint8_t(float(self.opacity) * std::clamp(shadow_->opacity, 0.f, 1.f))};
        renderer.drawQuad(shadow);
    }
    quad.transform = self.transform;
    quad.color = {self.color.r, self.color.g, self.color.b, self.opacity};
    renderer.drawQuad(quad);
}

void Label::describe(NodeDescription& out) const {
    Node::describe(out);
    out.extra.emplace_back("text", text_);
    if (layout_.lines.empty()) return;
    // The lines' box: from the top of the first line to the bottom of the last, as wide as the
    // widest, where the alignment put them; then its corners in design coordinates.
    float left = layout_.size.width, right = 0;
    for (const TextLine& line : layout_.lines) {
        if (line.glyphCount == 0) continue;  // an empty line adds height, not width
        left = std::min(left, layout_.glyphs[line.firstGlyph].pen.x);
        right = std::max(right, layout_.glyphs[line.firstGlyph].pen.x + line.width);
    }
    // left started at the full width and right at 0, so if no line holds a glyph, left is still
    // not below right and no box is reported.
    if (right <= left) return;
    // Undoes the step in layoutText that put the baseline one ascender below the line's top. Three
    // lines of height 20 with their top at 60 end at 0; text taller than the label gives a box
    // that reaches outside it.
    const float top = layout_.lines.front().baseline + layout_.ascender;
    const float bottom = top - layout_.lineHeight * float(layout_.lines.size());
    out.textRect = boxInDesign(*this, Rect(left, bottom, right - left, top - bottom));
}

// --- digit strips -----------------------------------------------------------------------------

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, char startChar) {
    Texture* strip = TextureCache::shared().addImage(charMapFile);
    if (!strip) {
        log("digit label: no strip %s", charMapFile.c_str());
        return nullptr;
    }
    return createAutoreleased<LabelAtlas>(text, strip, itemWidth, itemHeight, startChar);
}

bool LabelAtlas::init(const std::string& text, Texture* strip, int itemWidth, int itemHeight, char startChar) {
    // glyphRect divides by both item sizes, so zero or less is refused here.
    if (!Node::init() || itemWidth <= 0 || itemHeight <= 0) return false;
    strip_ = strip;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    text_ = text;
    // One cell per byte, not per character: a three-byte UTF-8 character takes up three cells.
    setContentSize(Size(float(text_.size()) * float(itemWidth_), float(itemHeight_)));
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(float(text_.size()) * float(itemWidth_), float(itemHeight_)));
}

// Cells are counted along the rows from startChar_. With '0' first, cells of 16 by 24 and a strip
// of 80 by 48, there are 5 columns and 2 rows, so '7' has index 7 and lies at (32, 24). The casts
// keep bytes above 0x7F from turning negative; characters outside the strip give nullopt.
std::optional<Rect> LabelAtlas::glyphRect(char c) const {
    const int index = static_cast<unsigned char>(c) - static_cast<unsigned char>(startChar_);
    const int columns = strip_->getPixelsWide() / itemWidth_;
    const int rows = strip_->getPixelsHigh() / itemHeight_;
    if (index < 0 || columns <= 0 || index >= columns * rows) return std::nullopt;
    return Rect(float(index % columns * itemWidth_), float(index / columns * itemHeight_), float(itemWidth_),
                float(itemHeight_));
}

void LabelAtlas::draw(Renderer& renderer, const RenderState& self) {
    Quad quad;
    quad.transform = self.transform;
    quad.color = {self.color.r, self.color.g, self.color.b, self.opacity};
    quad.texture = strip_.get();
    for (size_t i = 0; i < text_.size(); ++i) {
        auto rect = glyphRect(text_[i]);
        // A character that the strip lacks leaves a gap, because x comes from the index in the
        // text.
        if (!rect) continue;
        quad.rect = Rect(float(i) * float(itemWidth_), 0, float(itemWidth_), float(itemHeight_));
        quad.textureRect = *rect;
        renderer.drawQuad(quad);
    }
}

void LabelAtlas::describe(NodeDescription& out) const {
    Node::describe(out);
    out.extra.emplace_back("text", text_);
    // The strip's name under "image" is what findVisibleImage compares, so digit labels can be
    // found by their picture too.
    out.extra.emplace_back("image", strip_->getName());
    if (!text_.empty()) out.textRect = boxInDesign(*this, Rect(Point(), getContentSize()));
}

}  // namespace engine
