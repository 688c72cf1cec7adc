#pragma once
// Hands the hardware keys (the back key, the menu key) to the handlers that asked for them.
// Layers register while they are on stage and keypad-enabled, so a covered scene gets nothing.
// Handlers are called in registration order; changes during a delivery take effect next time.

#include <vector>

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate();
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    // The director's dispatcher, attached to it on first use.
    static KeypadDispatcher& current();
    // The dispatcher in use, without making one (for unregistering); nullptr when none.
    static KeypadDispatcher* existing();
    KeypadDispatcher();
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void addDelegate(KeypadDelegate* delegate);  // once; adding again does nothing
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;

    // Input, from the host or from tests. True when some handler received the key (a phone
    // host leaves an unused back key to the system).
    bool backKey();
    bool menuKey();

private:
    template <class Call>
    bool deliver(Call call);
    std::vector<KeypadDelegate*> delegates_;
};

}  // namespace engine
