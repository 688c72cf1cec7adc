package com.kavrin.orv;

/** An activity whose every service fails with an exception. */
public class ORV {
    private static RuntimeException failure(String what) {
        return new IllegalStateException(what + " failed on purpose");
    }

    public static native void paySucceedFormJava();

    public static native void postNotification(String name);

    public static void login() { throw failure("login"); }

    public static boolean canStartGame() { throw failure("canStartGame"); }

    public static String getDeviceIdString() { throw failure("getDeviceIdString"); }

    public static String getPlatformKey() { throw failure("getPlatformKey"); }

    public static void umengEventAdd(String event) { throw failure("umengEventAdd"); }

    public static void startPayProduct(int kind, String a, String b, String c, String d) {
        throw failure("startPayProduct");
    }

    public static Object getJavaActivity() { throw failure("getJavaActivity"); }
}
