// libgxgame_probe.so: lets the JVM test look into the game loaded from libgxgame.so (it links
// that library, so it sees the same singletons) and ask it to call its host.

#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "JniHelper.h"
#include "Platform/GXNavite.h"
#include "Platform/MxWebView.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/support/NotificationCenter.h"

namespace {

// Gives a Java test a way into the running game through static native methods. Questions and
// actions arrive as strings and are passed on to the GXNavite singleton or a web view. In the
// other direction, notifications, validated receipts and log lines are collected in globals, which
// the test polls later. The observe and capture calls must therefore come before the event they
// are meant to catch. Notifications are stored with the thread they arrived on, so a test can
// check the thread as well as the count.
struct Heard {
    int count = 0;
    std::vector<std::thread::id> threads;
};

// Guards gHeard and gLastValidated, which callbacks may write on one thread while the Java test
// reads them on another.
std::mutex gMutex;
std::map<std::string, Heard> gHeard;
std::string gLastValidated;
std::unique_ptr<engine::LogCapture> gLog;
// Its value is never read; its address serves as the observer's identity in the notification
// center.
const int gObserver = 0;

// An unknown question comes back as text, so a misspelt name shows up in the Java assertion.
// canStartGame is turned into "true" or "false" to fit the same string channel.
std::string ask(const std::string& question) {
    GXNavite* navite = GXNavite::getInstance();
    if (question == "udid") return navite->udid();
    if (question == "userPrimaryKey") return navite->userPrimaryKey();
    if (question == "getToken") return navite->getToken();
    if (question == "getUrlEncodeExtra") return navite->getUrlEncodeExtra();
    if (question == "getPlatformKey") return navite->getPlatformKey();
    if (question == "mmsubChannelId") return navite->mmsubChannelId();
    if (question == "canStartGame") return navite->canStartGame() ? "true" : "false";
    return "unknown question " + question;
}

// The names exclude one another, so at most one branch runs, and an unknown action does nothing.
// Only some actions use the argument; the other values are fixed here, and the Java test has to
// expect exactly those.
void perform(const std::string& action, const std::string& argument) {
    GXNavite* navite = GXNavite::getInstance();
    if (action == "login") navite->login();
    if (action == "exit") navite->exit();
    if (action == "delay") navite->delay(0);
    if (action == "openBBS") navite->openBBS();
    if (action == "openWeixin") navite->openWeixin();
    if (action == "updateVersionWithURL") navite->updateVersionWithURL(argument);
    if (action == "uMengPayEvent") navite->uMengPayEvent(6, argument);
    if (action == "pay") navite->pay(1, argument);
    if (action == "iapProductWithProductId") navite->iapProductWithProductId(4, argument, "60晶石", "order-9", "");
    if (action == "showWebView") MxWebView::create()->showWebView(argument, 69.76f, 159.6f, 500, 650.9f);
    if (action == "removeWebView") MxWebView::create()->removeWebView();
}

}  // namespace

extern "C" {

// The exported name spells out the Java package, class and method, which is how the JVM finds it.
// Renaming either side alone breaks the call at run time.
JNIEXPORT jstring JNICALL Java_com_gxengine_test_GameProbe_ask(JNIEnv* env, jclass, jstring question) {
    return jni::newString(env, ask(jni::toUtf8(env, question)));
}

JNIEXPORT void JNICALL Java_com_gxengine_test_GameProbe_perform(JNIEnv* env, jclass, jstring action, jstring argument) {
    perform(jni::toUtf8(env, action), jni::toUtf8(env, argument));
}

JNIEXPORT void JNICALL Java_com_gxengine_test_GameProbe_observe(JNIEnv* env, jclass, jstring name) {
    const std::string observed = jni::toUtf8(env, name);
    // The name is captured by value because the callback outlives this call and the string it was
    // made from.
    engine::NotificationCenter::shared().addObserver(&gObserver, observed, [observed](engine::Ref*) {
        std::lock_guard<std::mutex> lock(gMutex);
        Heard& heard = gHeard[observed];
        ++heard.count;
        heard.threads.push_back(std::this_thread::get_id());
    });
}

JNIEXPORT jint JNICALL Java_com_gxengine_test_GameProbe_heard(JNIEnv* env, jclass, jstring name) {
    std::lock_guard<std::mutex> lock(gMutex);
    // Indexing the map adds an empty entry for a name never heard, so the answer is then 0.
    return gHeard[jni::toUtf8(env, name)].count;
}

// One call on another thread is enough for false. A name never heard gives true, so a test should
// check the count as well.
JNIEXPORT jboolean JNICALL Java_com_gxengine_test_GameProbe_heardOnlyOnThisThread(JNIEnv* env, jclass, jstring name) {
    std::lock_guard<std::mutex> lock(gMutex);
    for (std::thread::id thread : gHeard[jni::toUtf8(env, name)].threads) {
        if (thread != std::this_thread::get_id()) return JNI_FALSE;
    }
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_gxengine_test_GameProbe_captureValidation(JNIEnv*, jclass) {
    // Only the validation hook is filled in. Kind 4 with receipt "abc" is kept as "4:abc", and a
    // later receipt replaces it.
    GXNavite::setMainSceneHooks({.destroyMainScene = {}, .postIAPValidateData = [](int kind, const std::string& receipt) {
                                     std::lock_guard<std::mutex> lock(gMutex);
                                     gLastValidated = std::to_string(kind) + ":" + receipt;
                                 }});
}

JNIEXPORT jstring JNICALL Java_com_gxengine_test_GameProbe_lastValidated(JNIEnv* env, jclass) {
    std::lock_guard<std::mutex> lock(gMutex);
    return jni::newString(env, gLastValidated);
}

JNIEXPORT void JNICALL Java_com_gxengine_test_GameProbe_captureLog(JNIEnv*, jclass) {
    // A second call replaces the first capture, and with it the lines that one had collected.
    gLog = std::make_unique<engine::LogCapture>();
}

JNIEXPORT jboolean JNICALL Java_com_gxengine_test_GameProbe_logContains(JNIEnv* env, jclass, jstring text) {
    // Also false when no capture was ever started.
    return gLog && gLog->contains(jni::toUtf8(env, text)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_gxengine_test_GameProbe_director(JNIEnv* env, jclass) {
    auto* director = engine::Director::getInstance();
    // The cast cuts off the fraction, so 640.9 prints as 640 and the Java side can compare plain
    // whole numbers.
    const auto whole = [](float value) { return std::to_string(static_cast<int>(value)); };
    const std::string state = "frames=" + std::to_string(director->getTotalFrames()) +
                              " frame=" + whole(director->getFrameSize().width) + "x" +
                              whole(director->getFrameSize().height) + " design=" +
                              whole(director->getWinSize().width) + "x" + whole(director->getWinSize().height) +
                              " animating=" + (director->isAnimating() ? "true" : "false");
    return jni::newString(env, state);
}

}  // extern "C"
