/*
 * Passes typed text and deletions to the single attached receiver, and reports false when there is
 * none.
 */
#include "TextInput.h"

#include <utility>

namespace desktop {

TextReceiver::~TextReceiver() { TextInput::shared().detach(this); }

TextInput& TextInput::shared() {
    static TextInput input;
    return input;
}

void TextInput::closeKeyboard() {
    // The receiver is cleared before it is told, so its callback already finds nothing attached
    // and can attach anew.
    if (TextReceiver* receiver = std::exchange(receiver_, nullptr)) receiver->keyboardClosed();
}

bool TextInput::insertText(const std::string& utf8) {
    if (!receiver_) return false;
    receiver_->insertText(utf8);
    return true;
}

bool TextInput::deleteBackward() {
    if (!receiver_) return false;
    receiver_->deleteBackward();
    return true;
}

}  // namespace desktop
