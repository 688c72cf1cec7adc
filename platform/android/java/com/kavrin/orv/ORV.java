package com.kavrin.orv;

import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for the game's activity in a plain JVM: the static services the game calls answer
 * from fields a host sets, and every call is recorded, so a host (or a test) can see what the
 * game asked for. The natives are the game's entry points for the activity.
 */
public class ORV {
    public static volatile String deviceId = "jvm-device-0001";
    public static volatile String userPrimaryKey = "";
    public static volatile String token = "";
    public static volatile String urlEncodeExtra = "";
    public static volatile String platformKey = "";
    public static volatile String channelId = "";
    public static volatile boolean startAllowed = true;

    private static final List<String> calls = new ArrayList<>();
    private static final ORV activity = new ORV();

    /** Every call the game made, as "name" or "name:arguments", oldest first. */
    public static synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    public static synchronized void clearCalls() {
        calls.clear();
    }

    private static synchronized void record(String call) {
        calls.add(call);
    }

    // --- the game's entry points ---------------------------------------------------------
    public static native void paySucceedFormJava();

    public static native void postNotification(String name);

    // --- services the game calls -----------------------------------------------------------
    public static void login() { record("login"); }

    public static void logout() { record("logout"); }

    public static void exit() { record("exit"); }

    public static boolean canStartGame() { return startAllowed; }

    public static String getDeviceIdString() { return deviceId; }

    public static String getUserPrimaryKey() { return userPrimaryKey; }

    public static String getTokenString() { return token; }

    public static String getUrlEncodeExtraString() { return urlEncodeExtra; }

    public static String getPlatformKey() {
        record("getPlatformKey");
        return platformKey;
    }

    public static String mmChannelId() { return channelId; }

    public static void openUrl(String url) { record("openUrl:" + url); }

    public static void openBBS() { record("openBBS"); }

    public static void openWXinApp() { record("openWXinApp"); }

    public static void umengEventAdd(String event) { record("umengEventAdd:" + event); }

    public static void sdkPay(int kind, String productId) { record("sdkPay:" + kind + "," + productId); }

    public static void startPayProduct(int kind, String a, String b, String c, String d) {
        record("startPayProduct:" + kind + "," + a + "," + b + "," + c + "," + d);
    }

    public static Object getJavaActivity() { return activity; }

    // --- the web view, on the activity object -----------------------------------------------
    public void displayWebView(int x, int y, int width, int height) {
        record("displayWebView:" + x + "," + y + "," + width + "," + height);
    }

    public void updateURL(String url) { record("updateURL:" + url); }

    public void removeWebView() { record("removeWebView"); }
}
