#pragma once
// Where typed text goes: the one text receiver attached at a time (a text field that has the
// keyboard). The host feeds it from SDL text input and the script's `type` command; Escape
// and Backspace are the back key only while nothing is attached.
//
// This is the host's end of the IME: until the engine's text fields bring their own IME
// interface, receivers (the demo scene's field) attach here.

#include <string>

namespace desktop {

class TextReceiver {
public:
    virtual ~TextReceiver();
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    // The keyboard was closed by the user (Escape, Return) while this receiver had it.
    virtual void keyboardClosed() {}
};

class TextInput {
public:
    static TextInput& shared();

    void attach(TextReceiver* receiver) { receiver_ = receiver; }
    // Only the attached receiver detaches itself.
    void detach(TextReceiver* receiver) {
        if (receiver_ == receiver) receiver_ = nullptr;
    }
    bool isAttached() const { return receiver_ != nullptr; }
    // Detaches whatever is attached and tells it.
    void closeKeyboard();

    // False when nothing is attached (the text is dropped).
    bool insertText(const std::string& utf8);
    bool deleteBackward();

private:
    TextReceiver* receiver_ = nullptr;
};

}  // namespace desktop
