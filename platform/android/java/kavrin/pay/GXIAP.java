package kavrin.pay;

/** The payment kits' side: asks the game for a kit's application key and id by payment kind. */
public final class GXIAP {
    private GXIAP() {}

    public static native String gxGetAppKey(int kind);

    public static native String gxGetAppId(int kind);
}
