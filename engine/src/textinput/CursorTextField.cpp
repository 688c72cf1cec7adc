/*
 * Shows a single label with either the typed text or a placeholder, and a blinking cursor behind
 * the last character. Touches open or close the keyboard, whose input arrives through insertText()
 * and deleteBackward(). Changes to text, colour, size or alignment end in refresh(), which updates
 * the label and then lays the text out again to place the cursor. The field takes part in touch
 * handling only between onEnter() and onExit().
 */
#include "engine/textinput/CursorTextField.h"

#include "engine/actions/IntervalActions.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Font.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/support/NotificationCenter.h"

namespace engine {

namespace {

// The length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
size_t sequenceLength(unsigned char lead) {
    // The tests run from the highest range down, since a lead byte of 0xE2 passes the 0xC0 test
    // too but starts three bytes.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

CursorTextField* CursorTextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return create(placeholder, Size(), TextHAlignment::Left, fontName, fontSize);
}

CursorTextField* CursorTextField::create(const std::string& placeholder, Size dimensions, TextHAlignment alignment,
                                         const std::string& fontName, float fontSize) {
    return createAutoreleased<CursorTextField>(placeholder, dimensions, alignment, fontName, fontSize);
}

bool CursorTextField::init(const std::string& placeholder, Size dimensions, TextHAlignment alignment,
                           const std::string& fontName, float fontSize) {
    if (!Node::init()) return false;
    placeholder_ = placeholder;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    setAnchorPoint(Point(0.5f, 0.5f));

    label_ = Label::create(placeholder_, fontName_, fontSize_, dimensions_, alignment, TextVAlignment::Center);
    label_->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(label_);

    cursor_ = LayerColor::create(Color4B{255, 255, 255, 255}, kCursorWidth, fontSize_);
    cursor_->setVisible(false);
    addChild(cursor_, 1);
    refresh();
    return true;
}

// Text set here is not measured by fits(); only typed characters are held to the width.
void CursorTextField::setString(const std::string& text) {
    text_ = text;
    refresh();
}

void CursorTextField::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void CursorTextField::setColor(const Color3B& color) {
    Node::setColor(color);
    textColor_ = color;
    refresh();
}

void CursorTextField::setColorSpaceHolder(const Color3B& color) {
    placeholderColor_ = color;
    refresh();
}

// The label and the cursor's own layout must use the same box, or the cursor would drift from the
// text.
void CursorTextField::setDimensions(Size dimensions) {
    dimensions_ = dimensions;
    label_->setDimensions(dimensions);
    refresh();
}

void CursorTextField::setHorizontalAlignment(TextHAlignment alignment) {
    label_->setHorizontalAlignment(alignment);
    refresh();
}

void CursorTextField::setVerticalAlignment(TextVAlignment alignment) {
    label_->setVerticalAlignment(alignment);
    refresh();
}

void CursorTextField::setContentSize(Size size) {
    // From now on the caller's size holds, and refresh() no longer shrinks or grows the node to
    // its label.
    boxSet_ = true;
    Node::setContentSize(size);
    // The size may be set before init() has created the label, and refresh() needs it.
    if (label_) refresh();
}

void CursorTextField::refresh() {
    const bool empty = text_.empty();
    label_->setString(empty ? placeholder_ : text_);
    label_->setColor(empty ? placeholderColor_ : textColor_);
    // Calls the base version, because the override would set boxSet_ and call refresh() again
    // without end.
    if (!boxSet_) Node::setContentSize(label_->getContentSize());
    const Size box = getContentSize();
    label_->setPosition(box.width / 2, box.height / 2);

    // The cursor stands at the pen position after the text's last glyph; an empty text is laid
    // out as one space so that the alignment still places the pen.
    const TextLayout layout = layoutText(label_->getFont(), empty ? std::string_view(" ") : std::string_view(text_),
                                         fontSize_, dimensions_, label_->getHorizontalAlignment(),
                                         label_->getVerticalAlignment());
    Point end;
    float lineCentre = layout.size.height / 2;
    if (!layout.glyphs.empty()) {
        const PlacedGlyph& last = layout.glyphs.back();
        end.x = empty ? last.pen.x : last.pen.x + last.advance;
        // Baseline plus ascender is the top of the last line, and half a line height below it is
        // the middle. With baseline 12, ascender 16 and line height 20 that is 12 + 16 - 10 = 18.
        lineCentre = layout.lines.back().baseline + layout.ascender - layout.lineHeight / 2;
    }
    // The label is anchored at its centre, so half its size is taken off to get its lower left
    // corner.
    const Point labelOrigin(label_->getPositionX() - label_->getContentSize().width / 2,
                            label_->getPositionY() - label_->getContentSize().height / 2);
    // Laid out in the same box as the label, so only the origin differs.
    const float offsetY = label_->getContentSize().height - layout.size.height;
    // The cursor is fontSize_ high and placed by its lower edge: a line centre of 18 and a font
    // size of 16 put it 10 above the label's origin when offsetY is 0.
    cursor_->setPosition(labelOrigin.x + end.x, labelOrigin.y + offsetY + lineCentre - fontSize_ / 2);
    cursor_->setColor(textColor_);
}

// Measures the text without a box, so that nothing wraps, and compares the widest line. A width of
// 100 refuses a candidate of exactly 100; a width of 0 or less sets no limit.
bool CursorTextField::fits(std::string_view more) const {
    if (dimensions_.width <= 0) return true;
    const std::string candidate = text_ + std::string(more);
    const TextLayout layout = layoutText(label_->getFont(), candidate, fontSize_);
    float widest = 0;
    for (const TextLine& line : layout.lines) widest = std::max(widest, line.width);
    return widest < dimensions_.width;
}

void CursorTextField::insertText(std::string_view utf8) {
    bool changed = false;
    for (size_t i = 0; i < utf8.size();) {
        // A line break ends the input: what came before it is kept and shown, what follows is
        // dropped.
        if (utf8[i] == '\n' || utf8[i] == '\r') {
            if (changed) refresh();
            closeIME();
            return;
        }
        // A sequence cut off at the end of the input is clamped to the bytes that are there.
        const size_t length = std::min(sequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view character = utf8.substr(i, length);
        // The first character that does not fit ends the insertion, so a narrower one later in the
        // input is not taken out of order.
        if (!fits(character)) break;
        text_.append(character);
        changed = true;
        i += length;
    }
    if (changed) refresh();
}

void CursorTextField::deleteBackward() {
    if (text_.empty()) return;
    // Steps back over UTF-8 continuation bytes to the lead byte. For the bytes C3 A9 it moves from
    // A9 to C3 and erases both.
    size_t start = text_.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
    text_.erase(start);
    refresh();
}

void CursorTextField::didAttachWithIme() {
    // A blink still running would compete with the new one, and a fade stopped midway leaves the
    // cursor partly transparent, hence the opacity reset.
    cursor_->stopAllActions();
    cursor_->setOpacity(255);
    cursor_->setVisible(true);
    cursor_->runAction(RepeatForever::create(
        Sequence::create({FadeOut::create(kBlinkSeconds), FadeIn::create(kBlinkSeconds)})));
    NotificationCenter::shared().postNotification(kKeyboardWillShow, KeyboardInfo::create({}, {}, 0));
}

void CursorTextField::didDetachWithIme() {
    cursor_->stopAllActions();
    cursor_->setVisible(false);
    NotificationCenter::shared().postNotification(kKeyboardWillHide, KeyboardInfo::create({}, {}, 0));
}

void CursorTextField::setTouchPriority(int priority) {
    touchPriority_ = priority;
    if (isRunning()) TouchDispatcher::current().setPriority(static_cast<TargetedTouchDelegate*>(this), priority);
}

// Accepts touches outside the field as well, because onTouchEnded() closes the keyboard for those.
bool CursorTextField::onTouchBegan(Touch*) { return isVisibleInTree(); }

void CursorTextField::onTouchEnded(Touch* touch) {
    const Point local = convertToNodeSpace(touch->getLocation());
    if (Rect(Point(), getContentSize()).containsPoint(local)) {
        openIME();
    } else {
        closeIME();
    }
}

void CursorTextField::onEnter() {
    Node::onEnter();
    TouchDispatcher::current().addTargetedDelegate(this, touchPriority_, false);
}

void CursorTextField::onExit() {
    // The keyboard is given up before the node leaves, so that no input goes to a field that is no
    // longer on screen.
    closeIME();
    if (TouchDispatcher* dispatcher = TouchDispatcher::existing()) {
        dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    }
    Node::onExit();
}

void CursorTextField::describe(NodeDescription& out) const {
    Node::describe(out);
    out.extra.emplace_back("text", text_);
    out.extra.emplace_back("placeholder", placeholder_);
}

}  // namespace engine
