/*
 * Passes the game's requests to the Java host and brings its answers back. Each call looks its
 * method up by name and signature, makes the call if the method was found, then clears whatever
 * exception the Java side threw, so none is pending when control returns to the game. Calls
 * without arguments share the helpers at the top, calls with arguments convert their strings
 * first, and the web view calls first fetch the activity object from a static getter. No look-up
 * is cached, so nothing is shared between calls.
 */
#include "GXAndroidNavite.h"

#include "JniHelper.h"
#include "engine/base/Log.h"

namespace {

// Calls a static "()V" method; false when the host lacks it.
bool callStaticVoid(const char* method) {
    // Holds a local reference to the class, which its destructor releases when the function
    // returns.
    jni::MethodInfo info;
    if (!jni::getStaticMethodInfo(info, kJNIPakageName, method, "()V")) return false;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    // The result of the check is dropped: a method that threw still counts as offered, so the
    // answer is true.
    jni::clearException(info.env, method);
    return true;
}

// A static "()Ljava/lang/String;" method's answer; empty when the host lacks it or it throws.
std::string callStaticText(const char* method) {
    jni::MethodInfo info;
    if (!jni::getStaticMethodInfo(info, kJNIPakageName, method, "()Ljava/lang/String;")) return {};
    // Wrapped before the exception check, so that each way out releases the reference; after a
    // throw it is null and there is nothing to release.
    jni::LocalRef<jstring> answer(info.env, static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID)));
    // Has to come before toUtf8, because JNI string functions must not be called while an
    // exception is pending. A null answer without an exception becomes an empty text there.
    if (jni::clearException(info.env, method)) return {};
    return jni::toUtf8(info.env, answer.get());
}

// Calls an instance method of the activity object; false when the host lacks the activity or
// the method.
template <class... Args>
bool callActivity(const char* method, const char* signature, Args... args) {
    // Two look-ups are needed: the static getter gives the object, then the wanted method is
    // looked up on that object's own class. The arguments go through a C variadic call unchecked,
    // so callers must pass JNI types that match the signature exactly.
    jni::MethodInfo getter;
    if (!jni::getStaticMethodInfo(getter, kJNIPakageName, "getJavaActivity", "()Ljava/lang/Object;")) return false;
    JNIEnv* env = getter.env;
    jni::LocalRef<jobject> activity(env, env->CallStaticObjectMethod(getter.classID, getter.methodID));
    if (jni::clearException(env, "getJavaActivity") || !activity) return false;
    // Declared after activity and so destroyed before it; info keeps the object's pointer without
    // owning it.
    jni::MethodInfo info;
    if (!jni::getMethodInfo(info, activity.get(), method, signature)) return false;
    env->CallVoidMethod(activity.get(), info.methodID, args...);
    // An exception here is logged but still gives true; false is kept for a method that could not
    // be reached.
    jni::clearException(env, method);
    return true;
}

}  // namespace

void GXAndroidNavite::login() { callStaticVoid("login"); }

void GXAndroidNavite::logout() { callStaticVoid("logout"); }

void GXAndroidNavite::exit() { callStaticVoid("exit"); }

bool GXAndroidNavite::canStartGame() {
    jni::MethodInfo info;
    // A host without the check does not hold the game back.
    if (!jni::getStaticMethodInfo(info, kJNIPakageName, "canStartGame", "()Z")) return true;
    const jboolean allowed = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    // A host whose check fails counts as one without the check.
    if (jni::clearException(info.env, "canStartGame")) return true;
    return allowed == JNI_TRUE;
}

std::string GXAndroidNavite::getDeviceIdString() { return callStaticText("getDeviceIdString"); }

std::string GXAndroidNavite::getUserPrimaryKey() { return callStaticText("getUserPrimaryKey"); }

std::string GXAndroidNavite::getTokenString() { return callStaticText("getTokenString"); }

std::string GXAndroidNavite::getUrlEncodeExtraString() { return callStaticText("getUrlEncodeExtraString"); }

std::string GXAndroidNavite::getPlatformKey() { return callStaticText("getPlatformKey"); }

std::string GXAndroidNavite::mmChannelId() { return callStaticText("mmChannelId"); }

void GXAndroidNavite::openUrl(const std::string& url) {
    jni::MethodInfo info;
    if (!jni::getStaticMethodInfo(info, kJNIPakageName, "openUrl", "(Ljava/lang/String;)V")) return;
    // The Java string has to outlive the call, and is released on return instead of piling up on a
    // thread that stays in native code.
    jni::LocalRef<jstring> text(info.env, jni::newString(info.env, url));
    info.env->CallStaticVoidMethod(info.classID, info.methodID, text.get());
    jni::clearException(info.env, "openUrl");
}

void GXAndroidNavite::openBBS() { callStaticVoid("openBBS"); }

void GXAndroidNavite::openWXinApp() { callStaticVoid("openWXinApp"); }

void GXAndroidNavite::umengEventAdd(const std::string& event) {
    jni::MethodInfo info;
    if (!jni::getStaticMethodInfo(info, kJNIPakageName, "umengEventAdd", "(Ljava/lang/String;)V")) {
        engine::log("have you function");
        return;
    }
    jni::LocalRef<jstring> text(info.env, jni::newString(info.env, event));
    info.env->CallStaticVoidMethod(info.classID, info.methodID, text.get());
    jni::clearException(info.env, "umengEventAdd");
}

void GXAndroidNavite::sdkPay(int kind, const std::string& productId) {
    jni::MethodInfo info;
    if (!jni::getStaticMethodInfo(info, kJNIPakageName, "sdkPay", "(ILjava/lang/String;)V")) return;
    jni::LocalRef<jstring> product(info.env, jni::newString(info.env, productId));
    info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(kind), product.get());
    jni::clearException(info.env, "sdkPay");
}

void GXAndroidNavite::startPayProduct(int kind, const std::string& a, const std::string& b, const std::string& c,
                                      const std::string& d) {
    jni::MethodInfo info;
    if (!jni::getStaticMethodInfo(info, kJNIPakageName, "startPayProduct",
                                  "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V")) {
        engine::log("mei 有方法");
        return;
    }
    JNIEnv* env = info.env;
    jni::LocalRef<jstring> ja(env, jni::newString(env, a)), jb(env, jni::newString(env, b)),
        jc(env, jni::newString(env, c)), jd(env, jni::newString(env, d));
    // The four texts are passed in the order of the parameters, matching the four String entries
    // of the signature.
    env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(kind), ja.get(), jb.get(), jc.get(),
                              jd.get());
    jni::clearException(env, "startPayProduct");
}

void GXAndroidNavite::displayWebView(int x, int y, int width, int height) {
    if (!callActivity("displayWebView", "(IIII)V", static_cast<jint>(x), static_cast<jint>(y), static_cast<jint>(width),
                      static_cast<jint>(height))) {
        engine::log("jni:displayWebView 函数不存在");
    }
}

void GXAndroidNavite::updateURL(const std::string& url) {
    // The string is made before callActivity does its own look-up, so the environment is fetched
    // here. Both run on the same thread, which keeps the local reference valid for the call.
    JNIEnv* env = jni::getEnv();
    if (!env) return;
    jni::LocalRef<jstring> text(env, jni::newString(env, url));
    if (!callActivity("updateURL", "(Ljava/lang/String;)V", text.get())) engine::log("jni:updateURL 函数不存在");
}

void GXAndroidNavite::removeWebView() { callActivity("removeWebView", "()V"); }
