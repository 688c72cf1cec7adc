/*
 * Translates one SDL event per call into a call on the touch, text or keypad dispatcher or on the
 * lifecycle, and tells the host's loop whether to quit or draw again. Two flags carry state
 * between calls: one keeps a touch's beginning and end paired, the other makes the background and
 * foreground calls alternate.
 */
#include "EventRouter.h"

#include "DesktopHost.h"
#include "engine/core/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/textinput/Ime.h"

namespace desktop {

namespace {

engine::Point toDesign(int x, int y) {
    return engine::Director::getInstance()->convertToGL(engine::Point(float(x), float(y)));
}

}  // namespace

EventRouter::Outcome EventRouter::handle(const SDL_Event& event) {
    auto& touches = engine::TouchDispatcher::current();
    auto& text = engine::ImeDispatcher::shared();
    switch (event.type) {
    case SDL_QUIT:
        return Outcome::Quit;
    case SDL_MOUSEBUTTONDOWN:
        // A press while the touch is already down is ignored, so touch 0 never begins twice.
        if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
            mouseDown_ = true;
            touches.touchBegan(0, toDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        // Movement with no button held is dropped, as a touch has no hovering.
        if (mouseDown_) touches.touchMoved(0, toDesign(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release whose press was not seen here ends nothing.
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            touches.touchEnded(0, toDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        if (text.isAttached()) {
            // Repeats are let through, so holding Backspace goes on deleting. The back key below
            // ignores them and fires once for each press.
            if (key == SDLK_BACKSPACE) text.deleteBackward();
            // The key that closes the keyboard is used up here; Escape has to be pressed again to
            // act as the back key.
            if (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER) text.closeKeyboard();
        } else if ((key == SDLK_ESCAPE || key == SDLK_BACKSPACE) && !event.key.repeat) {
            engine::KeypadDispatcher::current().backKey();
        }
        break;
    }
    case SDL_TEXTINPUT:
        text.insertText(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!background_) {
                background_ = true;
                lifecycle_->didEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            // SHOWN can also arrive when the window first appears; background_ is false then, so
            // the event only causes a redraw.
            if (background_) {
                background_ = false;
                lifecycle_->willEnterForeground();
            }
            return Outcome::Redraw;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The host answers by presenting the picture again, without advancing the game.
            return Outcome::Redraw;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return Outcome::Handled;
}

}  // namespace desktop
