// The engine's renderer as the Java host drives it (com.gxengine.lib.EngineRenderer): surface
// creation, one frame, pause and resume, all called on the host's rendering thread, which is the
// engine's main thread. This library runs headless: the director keeps its null renderer and the
// audio its silent back end.

#include <jni.h>

#include <chrono>
#include <memory>

#include "Framework/GXAppDelegate.h"
#include "GXAndroidNavite.h"
#include "Platform/GXNavite.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/support/NotificationCenter.h"
#include "engine/textures/TextureCache.h"

namespace {

// Frame times from the wall clock; the first frame after a start or a resume counts as one
// frame interval, so time spent paused is not played back.
class FrameClock {
public:
    float next() {
        const auto now = std::chrono::steady_clock::now();
        const double interval = engine::Director::getInstance()->getAnimationInterval();
        const double dt = started_ ? std::chrono::duration<double>(now - last_).count() : interval;
        last_ = now;
        started_ = true;
        return static_cast<float>(dt < 0 ? 0 : dt);
    }
    void restart() { started_ = false; }

private:
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
};

FrameClock& frameClock() {
    static FrameClock clock;
    return clock;
}

void startGame(int width, int height) {
    engine::log("renderer: surface %dx%d, starting the game", width, height);
    engine::Director::getInstance()->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    GXNavite::setHost(std::make_unique<GXAndroidNavite>());
    engine::Application& application = engine::Application::shared();
    application.setDelegate(&GXAppDelegate::shared());
    if (!application.launch()) engine::logAt(engine::LogLevel::Error, "renderer: the game did not start");
}

// The GL context was recreated: the textures are uploaded again and the game is told.
void contextRecreated() {
    engine::log("renderer: context recreated");
    engine::TextureCache::shared().reloadAllTextures();
    engine::NotificationCenter::shared().postNotification("event_come_to_foreground");
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    frameClock().restart();
    if (engine::Application::shared().hasLaunched()) {
        contextRecreated();
    } else {
        startGame(width, height);
    }
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeRender(JNIEnv*, jclass) {
    engine::Director::getInstance()->tick(frameClock().next());
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeOnPause(JNIEnv*, jclass) {
    if (engine::Application::shared().hasLaunched()) engine::Application::shared().enterBackground();
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeOnResume(JNIEnv*, jclass) {
    frameClock().restart();
    if (engine::Application::shared().hasLaunched()) engine::Application::shared().enterForeground();
}

}  // extern "C"
