#pragma once
// A one-line text field with a blinking cursor, fed by the input method (Ime.h).
//
// Looks. The field shows its text, or the placeholder while the text is empty, in a label
// centred in the field's box. The box is the dimensions when they are set (the text area),
// otherwise the measured text; setContentSize changes the box (the tap area) on its own.
// The anchor defaults to the centre.
//
// Editing. A touch that ends inside the box attaches the field to the input method (the
// keyboard opens); one that ends outside detaches it. The field claims touches without
// swallowing them, at priority 0 unless set, so buttons and lists see them too. While
// attached, a cursor shows at the end of the text: kCursorWidth wide, as tall as the font
// size, fading out over kBlinkSeconds and in again over as long, forever. Typed characters are
// taken one by one while the text stays narrower than the dimensions' width (measured with the
// label metric, without wrapping; no limit without dimensions); a Return ends the editing.
// Deleting removes the last character (a whole UTF-8 sequence).
//
// Notifications. Attaching posts kKeyboardWillShow, detaching kKeyboardWillHide, each with a
// KeyboardInfo object.

#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/input/Touch.h"
#include "engine/label/TextLayout.h"
#include "engine/textinput/Ime.h"

namespace engine {

class Label;

class CursorTextField : public Node, public ImeDelegate, public TargetedTouchDelegate {
public:
    static constexpr float kCursorWidth = 4;
    static constexpr float kBlinkSeconds = 0.5f;
    static constexpr const char* kKeyboardWillShow = "cursorkeyboardWillShow";
    static constexpr const char* kKeyboardWillHide = "cursorkeyboardWillHide";

    static CursorTextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    static CursorTextField* create(const std::string& placeholder, Size dimensions, TextHAlignment alignment,
                                   const std::string& fontName, float fontSize);
    using Node::init;
    bool init(const std::string& placeholder, Size dimensions, TextHAlignment alignment,
              const std::string& fontName, float fontSize);
    const char* kind() const override { return "CursorTextField"; }

    // The entered text (never the placeholder). setString takes the text as it is.
    const std::string& getString() const { return text_; }
    void setString(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolder(const std::string& placeholder);
    // The text's colour (also the cursor's); the placeholder has its own.
    void setColor(const Color3B& color) override;
    void setColorSpaceHolder(const Color3B& color);

    void setDimensions(Size dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    void setContentSize(Size size) override;
    float getFontSize() const { return fontSize_; }

    // Opens the keyboard for this field / closes it; false when the input method refused.
    bool openIME() { return ImeDispatcher::shared().attach(this); }
    bool closeIME() { return ImeDispatcher::shared().detach(this); }
    bool isEditing() const { return ImeDispatcher::shared().attached() == this; }

    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }

    Label* getLabel() const { return label_; }
    // The cursor bar (shown while editing), in the field's space.
    Node* getCursor() const { return cursor_; }

    // ImeDelegate
    void insertText(std::string_view utf8) override;
    void deleteBackward() override;
    void didAttachWithIme() override;
    void didDetachWithIme() override;

    // TargetedTouchDelegate
    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;

    void onEnter() override;
    void onExit() override;
    void describe(NodeDescription& out) const override;

private:
    // Whether the text with `more` appended stays narrower than the dimensions.
    bool fits(std::string_view more) const;
    void refresh();  // label text, colour, box and cursor place

    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    bool boxSet_ = false;  // the caller set the content size
    Color3B textColor_ = Color3B::white();
    Color3B placeholderColor_{127, 127, 127};
    int touchPriority_ = 0;
    Label* label_ = nullptr;  // children, owned by the graph
    Node* cursor_ = nullptr;
};

}  // namespace engine
