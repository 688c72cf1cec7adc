/*
 * Keeps the Java VM and the game's class loader for the process, and builds the environment
 * access, method look-ups, exception clearing and text conversion on them. setJavaVM comes first:
 * until it has run, getEnv gives nullptr and look-ups fail. A look-up gets the thread's
 * environment, finds the class directly or through the remembered loader, and fills a MethodInfo
 * only on success. Text crosses as UTF-16 units, with surrogate pairs joined or split here.
 */
#include "JniHelper.h"

#include <pthread.h>

#include <vector>

#include "Platform/Utf8.h"
#include "engine/base/Log.h"
#include "engine/label/Font.h"

namespace jni {
namespace {

JavaVM* gVM = nullptr;
jobject gClassLoader = nullptr;  // global reference
jmethodID gLoadClass = nullptr;
pthread_key_t gDetachKey;
pthread_once_t gDetachKeyOnce = PTHREAD_ONCE_INIT;

// The class whose loader finds the game's classes: it is the one that loads this library.
constexpr const char* kAnchorClass = "com/gxengine/lib/EngineRenderer";

// Runs at thread exit, and only on threads that stored a value under the key, which are those
// getEnv attached itself.
void detachThread(void*) {
    if (gVM) gVM->DetachCurrentThread();
}

void makeDetachKey() { pthread_key_create(&gDetachKey, detachThread); }

// Called while the library loads, when FindClass still searches with the loader of the class that
// loads it. On a thread attached from native code FindClass sees only the system's classes, hence
// the need to keep this loader.
void rememberClassLoader(JNIEnv* env) {
    LocalRef<jclass> anchor(env, env->FindClass(kAnchorClass));
    if (!anchor) {
        clearException(env, "jni: the class loader of the game");
        return;
    }
    LocalRef<jclass> classClass(env, env->GetObjectClass(anchor.get()));
    jmethodID getClassLoader = env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (!getClassLoader) {
        clearException(env, "jni: Class.getClassLoader");
        return;
    }
    LocalRef<jobject> loader(env, env->CallObjectMethod(anchor.get(), getClassLoader));
    if (clearException(env, "jni: Class.getClassLoader") || !loader) return;
    LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    gLoadClass = env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (!gLoadClass) {
        clearException(env, "jni: ClassLoader.loadClass");
        return;
    }
    // Set last, so a non-null gClassLoader means gLoadClass is valid too; findClass tests only the
    // former. The global reference outlives this call and may be used on other threads.
    gClassLoader = env->NewGlobalRef(loader.get());
}

// A local reference to the class, or nullptr (nothing pending) when there is none.
jclass findClass(JNIEnv* env, const char* className) {
    jclass found = env->FindClass(className);
    if (found) return found;
    // The failed FindClass left an exception pending, which must go before loadClass can be
    // called.
    env->ExceptionClear();
    if (!gClassLoader) return nullptr;
    // loadClass wants dots where FindClass wants slashes: "com/kavrin/orv/ORV" becomes
    // "com.kavrin.orv.ORV".
    std::string dotted(className);
    for (char& c : dotted) {
        if (c == '/') c = '.';
    }
    LocalRef<jstring> name(env, newString(env, dotted));
    found = static_cast<jclass>(env->CallObjectMethod(gClassLoader, gLoadClass, name.get()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return found;
}


}  // namespace

MethodInfo::~MethodInfo() {
    if (env && classID) env->DeleteLocalRef(classID);
}

void setJavaVM(JavaVM* vm) {
    // Stored first, because getEnv on the next line depends on it.
    gVM = vm;
    if (JNIEnv* env = getEnv()) rememberClassLoader(env);
}

JavaVM* getJavaVM() { return gVM; }

JNIEnv* getEnv() {
    if (!gVM) return nullptr;
    void* env = nullptr;
    // Threads Java already knows get JNI_OK here and are never marked for detaching.
    const jint state = gVM->GetEnv(&env, JNI_VERSION_1_4);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) {
        engine::logAt(engine::LogLevel::Error, "jni: no environment for this thread (%d)", state);
        return nullptr;
    }
    if (gVM->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        engine::logAt(engine::LogLevel::Error, "jni: attaching the thread failed");
        return nullptr;
    }
    // Detached when the thread ends, so the VM does not wait for it at shutdown.
    pthread_once(&gDetachKeyOnce, makeDetachKey);
    // The value only has to be non-null, as pthread skips the destructor for null values.
    pthread_setspecific(gDetachKey, env);
    return static_cast<JNIEnv*>(env);
}

bool getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName, const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass found = findClass(env, className);
    if (!found) {
        engine::log("jni: class %s not found", className);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    if (!method) {
        // A failed look-up leaves NoSuchMethodError pending. info stays untouched on this path, so
        // its destructor releases nothing.
        env->ExceptionClear();
        env->DeleteLocalRef(found);
        engine::log("jni: %s.%s %s not offered", className, methodName, signature);
        return false;
    }
    // Ownership of the class reference passes to info. It should be a fresh one, since an earlier
    // classID would be overwritten without being released.
    info.env = env;
    info.classID = found;
    info.methodID = method;
    return true;
}

bool getMethodInfo(MethodInfo& info, jobject object, const char* methodName, const char* signature) {
    JNIEnv* env = getEnv();
    if (!env || !object) return false;
    // The object's runtime class is used, so methods of a subclass are found and no class loader
    // is involved.
    jclass objectClass = env->GetObjectClass(object);
    jmethodID method = env->GetMethodID(objectClass, methodName, signature);
    if (!method) {
        env->ExceptionClear();
        env->DeleteLocalRef(objectClass);
        engine::log("jni: instance method %s %s not offered", methodName, signature);
        return false;
    }
    info.env = env;
    info.classID = objectClass;
    info.object = object;
    info.methodID = method;
    return true;
}

bool clearException(JNIEnv* env, const char* context) {
    if (!env->ExceptionCheck()) return false;
    // Fetched before clearing, which would lose it; clearing then has to precede the look-ups and
    // the toString call below.
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    std::string description = "(no description)";
    LocalRef<jclass> throwableClass(env, env->FindClass("java/lang/Throwable"));
    jmethodID toString = throwableClass ? env->GetMethodID(throwableClass.get(), "toString", "()Ljava/lang/String;")
                                        : nullptr;
    if (toString) {
        LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
        if (!env->ExceptionCheck()) description = toUtf8(env, text.get());
    }
    // toString or its look-up may have failed with an exception of its own; the default
    // description is logged then.
    env->ExceptionClear();
    engine::logAt(engine::LogLevel::Warning, "%s: Java exception %s", context, description.c_str());
    return true;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; the extra step of
            // i skips the second half.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, code);  // a lone surrogate becomes U+FFFD
    }
    return out;
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which codes characters above
// U+FFFF differently.
jstring newString(JNIEnv* env, const std::string& utf8) {
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (const char32_t code : engine::decodeUtf8(utf8)) {
        if (code >= 0x10000) {
            // The reverse split: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D
            // and lower ten bits 0x200 give DE00.
            units.push_back(static_cast<jchar>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(code));
        }
    }
    // An empty vector's data() may be null, so an empty text passes this address with length 0.
    static const jchar kNothing = 0;
    return env->NewString(units.empty() ? &kNothing : units.data(), static_cast<jsize>(units.size()));
}

}  // namespace jni
