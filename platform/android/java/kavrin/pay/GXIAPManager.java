package kavrin.pay;

/** Hands a finished in-app purchase to the game with its receipt and payment kind. */
public final class GXIAPManager {
    private GXIAPManager() {}

    public static native void gxNativeTransationFinish(String receipt, int kind);
}
