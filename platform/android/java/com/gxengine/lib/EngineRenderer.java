package com.gxengine.lib;

/**
 * The engine's renderer as a host drives it, every call on the rendering thread (the engine's
 * main thread): the content and data directories before the first nativeInit; nativeInit when
 * the drawing surface is created (again after the context was lost); nativeRender once per
 * frame and nativeReadFrame to take the frame out; the player's touches, keys and typed text;
 * nativeOnPause and nativeOnResume around the application leaving the screen.
 */
public final class EngineRenderer {
    /** Told when the game wants the on-screen keyboard shown or hidden (rendering thread). */
    public interface KeyboardListener {
        void keyboardChanged(boolean shown);
    }

    private static volatile KeyboardListener keyboardListener;
    private static volatile boolean keyboardShown;

    static {
        System.loadLibrary("gxgame");
    }

    private EngineRenderer() {}

    /** Loads the game's library (the class initialiser does it); for hosts that call the
     *  activity's natives before the first frame. */
    public static void load() {}

    /** Where the game's content is; without it, "resource/" beside the library's "lib/". */
    public static native void nativeSetResourcePath(String directory);

    /** Where the game keeps its data; without it, "gxdata/" in the working directory. */
    public static native void nativeSetWritablePath(String directory);

    public static native void nativeInit(int width, int height);

    public static native void nativeRender();

    /** Copies the last frame (width × height, rows from the top, 0xAARRGGBB) into argb;
     *  returns the pixels copied, 0 when argb is too small or no frame was drawn yet. */
    public static native int nativeReadFrame(int[] argb);

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    /** Touches in surface pixels, origin top left. */
    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    /** A key by the phone's key codes (4 is back); whether the game used it. */
    public static native boolean nativeKeyDown(int keyCode);

    /** Typed text and the delete key, for the text field that has the keyboard. */
    public static native void nativeInsertText(String text);

    public static native void nativeDeleteBackward();

    // --- called by the game -------------------------------------------------------------------
    public static void showKeyboard() { setKeyboard(true); }

    public static void hideKeyboard() { setKeyboard(false); }

    public static boolean isKeyboardShown() { return keyboardShown; }

    public static void setKeyboardListener(KeyboardListener listener) { keyboardListener = listener; }

    private static void setKeyboard(boolean shown) {
        keyboardShown = shown;
        KeyboardListener listener = keyboardListener;
        if (listener != null) listener.keyboardChanged(shown);
    }
}
