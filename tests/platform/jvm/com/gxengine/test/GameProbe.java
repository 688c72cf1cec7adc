package com.gxengine.test;

/** A look into the game for the JVM tests (libgxgame_probe.so, over the loaded libgxgame.so). */
final class GameProbe {
    static {
        System.loadLibrary("gxgame_probe");
    }

    private GameProbe() {}

    /** What GXNavite answers: "udid", "getPlatformKey", "canStartGame" ("true"/"false") … */
    static native String ask(String question);

    /** Asks GXNavite (or a web view) to call the host: "login", "pay", "showWebView" … */
    static native void perform(String action, String argument);

    /** Counts the deliveries of a notification and the threads they ran on. */
    static native void observe(String name);

    static native int heard(String name);

    static native boolean heardOnlyOnThisThread(String name);

    /** Purchases handed to validation are kept as "kind:receipt". */
    static native void captureValidation();

    static native String lastValidated();

    /** From now on the engine's log lines are kept for logContains. */
    static native void captureLog();

    static native boolean logContains(String text);

    /** "frames=N frame=WxH design=WxH animating=true|false". */
    static native String director();
}
