// What the Java host calls: the library load, and the activity's and payment classes' natives.
// They may run on any Java thread; what they cause happens on the engine's main thread.

#include <jni.h>

#include "JniHelper.h"
#include "Platform/GXNavite.h"
#include "engine/base/Log.h"

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_kavrin_orv_ORV_paySucceedFormJava(JNIEnv*, jclass) { GXNavite::hostPaySucceeded(); }

JNIEXPORT void JNICALL Java_com_kavrin_orv_ORV_postNotification(JNIEnv* env, jclass, jstring name) {
    GXNavite::hostPostNotification(jni::toUtf8(env, name));
}

JNIEXPORT void JNICALL Java_kavrin_pay_GXIAPManager_gxNativeTransationFinish(JNIEnv* env, jclass, jstring receipt,
                                                                          jint kind) {
    GXNavite::hostTransactionFinished(jni::toUtf8(env, receipt), kind);
}

JNIEXPORT jstring JNICALL Java_kavrin_pay_GXIAP_gxGetAppKey(JNIEnv* env, jclass, jint kind) {
    engine::log("Java_kavrin_pay_GXIAP_gxGetAppKey:%d", kind);
    return jni::newString(env, GXNavite::appKey(kind));
}

JNIEXPORT jstring JNICALL Java_kavrin_pay_GXIAP_gxGetAppId(JNIEnv* env, jclass, jint kind) {
    engine::log("Java_kavrin_pay_GXIAP_gxGetAppId:%d", kind);
    return jni::newString(env, GXNavite::appId(kind));
}

}  // extern "C"
