/*
 * Routes keyboard input to at most one attached receiver and tells a listener when the keyboard
 * opens or closes. attach() and detach() ask the receivers for consent and then notify them, while
 * closeKeyboard() and forget() do not ask.
 */
#include "engine/textinput/Ime.h"

#include <utility>

namespace engine {

KeyboardInfo* KeyboardInfo::create(Rect begin, Rect end, float duration) {
    auto* info = new KeyboardInfo();
    info->begin = begin;
    info->end = end;
    info->duration = duration;
    info->autorelease();
    return info;
}

// Keeps the dispatcher from holding a pointer to a destroyed receiver.
ImeDelegate::~ImeDelegate() {
    ImeDispatcher::shared().forget(this);
}

ImeDispatcher& ImeDispatcher::shared() {
    static ImeDispatcher dispatcher;
    return dispatcher;
}

void ImeDispatcher::setAttached(ImeDelegate* receiver) {
    const bool wasOpen = attached_ != nullptr;
    attached_ = receiver;
    // The listener hears only changes between open and closed, not a repeated state.
    if (listener_ && wasOpen != (receiver != nullptr)) listener_(receiver != nullptr);
}

bool ImeDispatcher::attach(ImeDelegate* receiver) {
    if (!receiver) return false;
    if (receiver == attached_) return true;
    if (!receiver->canAttachWithIme()) return false;
    ImeDelegate* previous = attached_;
    // Both refusals are checked before anything changes, so a failed attach() leaves the previous
    // receiver attached.
    if (previous && !previous->canDetachWithIme()) return false;
    // From one receiver to the next the keyboard stays open.
    attached_ = receiver;
    if (previous) {
        previous->didDetachWithIme();
    } else if (listener_) {
        listener_(true);
    }
    receiver->didAttachWithIme();
    return true;
}

bool ImeDispatcher::detach(ImeDelegate* receiver) {
    if (!receiver || receiver != attached_ || !receiver->canDetachWithIme()) return false;
    // The receiver is cleared before its callback, so the callback already finds the keyboard
    // closed.
    setAttached(nullptr);
    receiver->didDetachWithIme();
    return true;
}

bool ImeDispatcher::insertText(std::string_view utf8) {
    if (!attached_) return false;
    attached_->insertText(utf8);
    return true;
}

bool ImeDispatcher::deleteBackward() {
    if (!attached_) return false;
    attached_->deleteBackward();
    return true;
}

void ImeDispatcher::closeKeyboard() {
    ImeDelegate* receiver = attached_;
    if (!receiver) return;
    setAttached(nullptr);
    receiver->didDetachWithIme();
}

// Runs from the delegate's destructor, when the derived part is already gone, so
// didDetachWithIme() is not called.
void ImeDispatcher::forget(ImeDelegate* receiver) {
    if (attached_ == receiver) setAttached(nullptr);
}

void ImeDispatcher::resetForTests() {
    attached_ = nullptr;
    listener_ = {};
}

}  // namespace engine
