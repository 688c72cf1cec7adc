#pragma once
// The input method: the one text receiver that has the keyboard, and the way typed text
// reaches it.
//
// A receiver (a text field) asks to attach when it wants the keyboard and detaches when it is
// done; attaching another receiver first detaches the current one. The host feeds what the
// user types: insertText with UTF-8 text (the desktop host passes SDL text input, tests call
// it directly), deleteBackward for the backspace key, closeKeyboard when the user dismissed
// the keyboard (Escape, Return, the phone's hide button). A host that shows an on-screen
// keyboard watches isAttached, or sets a keyboard listener to be told when it should open
// and close.

#include <functional>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// What a keyboard notification carries: where the keyboard is before and after it moves, in
// design units (a zero rect where there is no on-screen keyboard, as on the desktop), and how
// long the move takes.
class KeyboardInfo : public Ref {
public:
    static KeyboardInfo* create(Rect begin, Rect end, float duration);
    Rect begin;
    Rect end;
    float duration = 0;
};

class ImeDelegate {
public:
    // A receiver that is destroyed while attached detaches itself.
    virtual ~ImeDelegate();

    // Asked before attaching and detaching; a receiver may refuse.
    virtual bool canAttachWithIme() { return true; }
    virtual bool canDetachWithIme() { return true; }
    virtual void didAttachWithIme() {}
    virtual void didDetachWithIme() {}

    virtual void insertText(std::string_view utf8) = 0;
    virtual void deleteBackward() = 0;
};

class ImeDispatcher {
public:
    static ImeDispatcher& shared();

    // False when the receiver (or the one attached now, which must let go first) refuses.
    // Attaching the attached receiver again does nothing and succeeds.
    bool attach(ImeDelegate* receiver);
    // False when the receiver is not the attached one or refuses.
    bool detach(ImeDelegate* receiver);
    ImeDelegate* attached() const { return attached_; }
    bool isAttached() const { return attached_ != nullptr; }

    // --- host side --------------------------------------------------------------------------
    // False (and the text is dropped) when nothing is attached.
    bool insertText(std::string_view utf8);
    bool deleteBackward();
    // The user closed the keyboard: the attached receiver is detached (even one that would
    // refuse a detach asked by code) and told.
    void closeKeyboard();

    // Called with true when a receiver attaches with none attached before, with false when the
    // last one detaches. One listener; an empty function removes it.
    void setKeyboardListener(std::function<void(bool open)> listener) { listener_ = std::move(listener); }

    // Tests: detaches whatever is attached, without telling it, and drops the listener.
    void resetForTests();

private:
    friend class ImeDelegate;
    ImeDispatcher() = default;
    void forget(ImeDelegate* receiver);  // a dying receiver, told nothing
    void setAttached(ImeDelegate* receiver);

    ImeDelegate* attached_ = nullptr;
    std::function<void(bool open)> listener_;
};

}  // namespace engine
