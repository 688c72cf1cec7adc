/*
 * Passes the back and menu keys to the registered delegates in the order they were added, and
 * reports whether one received the key. live points to the dispatcher made last, so that a
 * delegate being destroyed can unregister without current(), which would create a dispatcher if
 * there were none.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>
#include <memory>

#include "engine/core/Director.h"

namespace engine {
namespace {
KeypadDispatcher* live = nullptr;
}

KeypadDelegate::~KeypadDelegate() {
    if (live) live->removeDelegate(this);
}

KeypadDispatcher::KeypadDispatcher() { live = this; }

KeypadDispatcher::~KeypadDispatcher() {
    // A newer dispatcher may have taken over live, and then it must stay.
    if (live == this) live = nullptr;
}

KeypadDispatcher* KeypadDispatcher::existing() { return live; }

KeypadDispatcher& KeypadDispatcher::current() {
    Director* director = Director::getInstance();
    if (!director->getKeypadDispatcher()) director->setKeypadDispatcher(std::make_shared<KeypadDispatcher>());
    return *director->getKeypadDispatcher();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    // Null is ignored, and so is a second registration, which would deliver a key twice.
    if (delegate && !isRegistered(delegate)) delegates_.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) { std::erase(delegates_, delegate); }

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

template <class Call>
bool KeypadDispatcher::deliver(Call call) {
    // Callbacks may change delegates_ while the copy is walked; a delegate added meanwhile hears
    // the next key first.
    const auto snapshot = delegates_;
    bool delivered = false;
    for (KeypadDelegate* delegate : snapshot) {
        if (!isRegistered(delegate)) continue;  // skip those removed meanwhile
        call(*delegate);
        delivered = true;
    }
    return delivered;
}

bool KeypadDispatcher::backKey() {
    return deliver([](KeypadDelegate& d) { d.keyBackClicked(); });
}

bool KeypadDispatcher::menuKey() {
    return deliver([](KeypadDelegate& d) { d.keyMenuClicked(); });
}

}  // namespace engine
