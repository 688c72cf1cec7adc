package com.gxengine.lib;

/**
 * The engine's renderer as a host drives it: nativeInit when the drawing surface is created
 * (again after the context was lost), nativeRender once per frame, nativeOnPause and
 * nativeOnResume around the application leaving the screen. All four are called on the
 * rendering thread, which is the engine's main thread.
 */
public final class EngineRenderer {
    static {
        System.loadLibrary("gxgame");
    }

    private EngineRenderer() {}

    /** Loads the game's library (the class initialiser does it); for hosts that call the
     *  activity's natives before the first frame. */
    public static void load() {}

    public static native void nativeInit(int width, int height);

    public static native void nativeRender();

    public static native void nativeOnPause();

    public static native void nativeOnResume();
}
