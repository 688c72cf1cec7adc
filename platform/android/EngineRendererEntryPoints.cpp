// The engine's renderer as the Java host drives it (com.gxengine.lib.EngineRenderer): content
// and data directories, surface creation, one frame, the frame copied out, pause and resume,
// all called on the host's rendering thread, which is the engine's main thread. Frames are
// drawn by the software renderer; the audio keeps its silent back end.

#include <jni.h>

#include <memory>

#include "ContentPaths.h"
#include "FrameLoop.h"
#include "GXAndroidNavite.h"
#include "HostKeyboard.h"
#include "JniHelper.h"
#include "Launch/GXAppDelegate.h"
#include "Platform/GXNavite.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/support/NotificationCenter.h"
#include "engine/textures/TextureCache.h"

namespace {

using gxlibrary::ContentPaths;
using gxlibrary::FrameLoop;

void startGame(int width, int height) {
    engine::log("renderer: surface %dx%d, starting the game", width, height);
    if (!ContentPaths::shared().apply()) return;
    engine::Director::getInstance()->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    FrameLoop::shared().useSurface(width, height);
    GXNavite::setHost(std::make_unique<GXAndroidNavite>());
    gxlibrary::followKeyboard();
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

// The directories only count before the game starts.
bool tooLateFor(const char* what) {
    if (!engine::Application::shared().hasLaunched()) return false;
    engine::logAt(engine::LogLevel::Warning, "renderer: the game runs already; the %s directory stays", what);
    return true;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeSetResourcePath(JNIEnv* env, jclass,
                                                                                 jstring directory) {
    if (!tooLateFor("content")) ContentPaths::shared().setResourceDirectory(jni::toUtf8(env, directory));
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeSetWritablePath(JNIEnv* env, jclass,
                                                                                 jstring directory) {
    if (!tooLateFor("writable")) ContentPaths::shared().setWritableDirectory(jni::toUtf8(env, directory));
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    FrameLoop::shared().restartClock();
    if (engine::Application::shared().hasLaunched()) {
        contextRecreated();
    } else {
        startGame(width, height);
    }
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeRender(JNIEnv*, jclass) { FrameLoop::shared().render(); }

JNIEXPORT jint JNICALL Java_com_gxengine_lib_EngineRenderer_nativeReadFrame(JNIEnv* env, jclass, jintArray argb) {
    if (!argb) return 0;
    const auto capacity = static_cast<size_t>(env->GetArrayLength(argb));
    if (capacity < FrameLoop::shared().pixelCount()) return 0;
    // Pinned for the copy only; nothing in between calls back into Java.
    void* pixels = env->GetPrimitiveArrayCritical(argb, nullptr);
    if (!pixels) return 0;
    const size_t copied = FrameLoop::shared().copyFrame(static_cast<uint32_t*>(pixels), capacity);
    env->ReleasePrimitiveArrayCritical(argb, pixels, copied ? 0 : JNI_ABORT);
    return static_cast<jint>(copied);
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeOnPause(JNIEnv*, jclass) {
    if (engine::Application::shared().hasLaunched()) engine::Application::shared().enterBackground();
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeOnResume(JNIEnv*, jclass) {
    FrameLoop::shared().restartClock();
    if (engine::Application::shared().hasLaunched()) engine::Application::shared().enterForeground();
}

}  // extern "C"
