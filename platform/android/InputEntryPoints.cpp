// What the player does, as the Java host hands it over (com.gxengine.lib.EngineRenderer), on the
// host's rendering thread: touches in surface pixels with the origin at the top left (as a
// phone's touch events give them), the back key, and typed text for the field that holds the
// keyboard.

#include <jni.h>

#include <algorithm>
#include <vector>

#include "HostKeyboard.h"
#include "JniHelper.h"
#include "engine/core/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/textinput/Ime.h"

namespace {

constexpr jint kBackKey = 4;  // the phone's key codes
constexpr jint kMenuKey = 82;

constexpr const char* kRendererClass = "com/gxengine/lib/EngineRenderer";

engine::Point toDesign(jfloat x, jfloat y) { return engine::Director::getInstance()->convertToGL({x, y}); }

using TouchPhase = void (engine::TouchDispatcher::*)(int, engine::Point);

// Each touch of the arrays in turn; arrays of different lengths count as long as the shortest.
void eachTouch(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys, TouchPhase phase) {
    if (!ids || !xs || !ys) return;
    const jsize count = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    std::vector<jint> id(static_cast<size_t>(count));
    std::vector<jfloat> x(id.size()), y(id.size());
    env->GetIntArrayRegion(ids, 0, count, id.data());
    env->GetFloatArrayRegion(xs, 0, count, x.data());
    env->GetFloatArrayRegion(ys, 0, count, y.data());
    auto& touches = engine::TouchDispatcher::current();
    for (size_t i = 0; i < id.size(); ++i) (touches.*phase)(id[i], toDesign(x[i], y[i]));
}

void callRenderer(const char* method) {
    jni::MethodInfo info;
    if (!jni::getStaticMethodInfo(info, kRendererClass, method, "()V")) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    jni::clearException(info.env, method);
}

}  // namespace

namespace gxlibrary {

void followKeyboard() {
    engine::ImeDispatcher::shared().setKeyboardListener(
        [](bool open) { callRenderer(open ? "showKeyboard" : "hideKeyboard"); });
}

}  // namespace gxlibrary

extern "C" {

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x,
                                                                              jfloat y) {
    engine::TouchDispatcher::current().touchBegan(id, toDesign(x, y));
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                             jfloatArray xs, jfloatArray ys) {
    eachTouch(env, ids, xs, ys, &engine::TouchDispatcher::touchMoved);
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x,
                                                                            jfloat y) {
    engine::TouchDispatcher::current().touchEnded(id, toDesign(x, y));
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeTouchesCancel(JNIEnv* env, jclass, jintArray ids,
                                                                               jfloatArray xs, jfloatArray ys) {
    eachTouch(env, ids, xs, ys, &engine::TouchDispatcher::touchCancelled);
}

// Whether the game used the key; an unused one is the host's (a phone leaves the app).
JNIEXPORT jboolean JNICALL Java_com_gxengine_lib_EngineRenderer_nativeKeyDown(JNIEnv*, jclass, jint keyCode) {
    if (keyCode == kBackKey) {
        // With the keyboard up, back puts it away, as on a phone.
        auto& text = engine::ImeDispatcher::shared();
        if (text.isAttached()) {
            text.closeKeyboard();
            return JNI_TRUE;
        }
        return engine::KeypadDispatcher::current().backKey() ? JNI_TRUE : JNI_FALSE;
    }
    if (keyCode == kMenuKey) return engine::KeypadDispatcher::current().menuKey() ? JNI_TRUE : JNI_FALSE;
    return JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeInsertText(JNIEnv* env, jclass, jstring text) {
    engine::ImeDispatcher::shared().insertText(jni::toUtf8(env, text));
}

JNIEXPORT void JNICALL Java_com_gxengine_lib_EngineRenderer_nativeDeleteBackward(JNIEnv*, jclass) {
    engine::ImeDispatcher::shared().deleteBackward();
}

}  // extern "C"
