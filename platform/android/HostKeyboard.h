#pragma once
// The game asks the host for its on-screen keyboard: when a text field takes the keyboard the
// static EngineRenderer.showKeyboard() is called, when the last one lets go hideKeyboard(). A
// host without them is skipped, as for the activity's optional methods.

namespace gxlibrary {

void followKeyboard();

}  // namespace gxlibrary
