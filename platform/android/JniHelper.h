#pragma once
// The engine's side of the Java bridge: the Java VM handed over when the library is loaded, the
// JNI environment of the calling thread, method look-ups that tell a missing method from a
// present one, and text conversion between Java strings and UTF-8.
//
// Look-ups and calls never leave a Java exception pending: a missing class or method, or an
// exception thrown by the Java side, is cleared, logged and reported as a failed look-up or
// call, so the game goes on with its fallback.

#include <jni.h>

#include <string>

namespace jni {

// Library load: remembers the VM and the class loader of the classes that loaded us, so that
// threads started from native code find the game's classes too.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The calling thread's environment; a native thread is attached on first use and detached when
// it ends. nullptr before the VM is known or when attaching fails.
JNIEnv* getEnv();

// A method found by name and signature. `object` is the instance for instance methods.
struct MethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference, released by the destructor
    jobject object = nullptr;  // not owned
    jmethodID methodID = nullptr;

    MethodInfo() = default;
    MethodInfo(const MethodInfo&) = delete;
    MethodInfo& operator=(const MethodInfo&) = delete;
    ~MethodInfo();
};

// False (exception cleared) when the class or the method does not exist. Class names use
// slashes ("com/kavrin/orv/ORV").
bool getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName, const char* signature);
bool getMethodInfo(MethodInfo& info, jobject object, const char* methodName, const char* signature);

// Clears and logs a pending exception; true when there was one.
bool clearException(JNIEnv* env, const char* context);

// UTF-16 from Java to UTF-8 (characters outside the Basic Multilingual Plane included; a lone
// surrogate becomes U+FFFD). An empty text for a null string.
std::string toUtf8(JNIEnv* env, jstring text);
// A new local Java string from UTF-8 (bytes that are not UTF-8 become U+FFFD); nullptr when
// the VM is out of memory.
jstring newString(JNIEnv* env, const std::string& utf8);

// Deletes a local reference when it goes out of scope.
template <class T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

}  // namespace jni
