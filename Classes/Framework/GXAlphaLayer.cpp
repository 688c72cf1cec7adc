/*
 * Sets up one-by-one, swallowing touches, so that onTouchBegan's claim keeps them from lower
 * layers.
 */
#include "Framework/GXAlphaLayer.h"

bool GXAlphaLayer::init() {
    if (!Layer::init()) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}
