package com.gxengine.test;

import com.gxengine.lib.EngineRenderer;
import com.kavrin.orv.ORV;
import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.List;
import kavrin.pay.GXIAP;
import kavrin.pay.GXIAPManager;

/**
 * Runs the game from libgxgame.so in this JVM, with the stand-in activity, and checks the calls
 * in both directions. This thread plays the host's rendering thread, the engine's main thread;
 * the host's calls into the game come from other threads, as on a phone.
 * Expected payment-kit values come as system properties (gx.kit1.id, gx.kit1.key, gx.kit4.id,
 * gx.kit4.key), the same the game reads from its settings file.
 */
public final class BridgeTest {
    private static final Checks checks = new Checks();

    public static void main(String[] args) throws Exception {
        ORV.userPrimaryKey = "玩家😀-7";
        ORV.token = "ltoken-3";
        ORV.urlEncodeExtra = "a%3Db%26c";
        ORV.channelId = "chid-4";
        ORV.platformKey = "";
        ORV.startAllowed = false;

        EngineRenderer.nativeInit(640, 1136);
        for (String name : new String[] {"event_come_to_foreground", "In_app_parchase_Error",
                "NeedRefresDisplayhUserDataNOtification", "ApplicationWillEnterForegroundNOtification"}) {
            GameProbe.observe(name);
        }
        GameProbe.captureLog();
        GameProbe.captureValidation();
        render(3);
        checks.equal("the renderer started the game on a 640x1136 surface",
                "frames=3 frame=640x1136 design=640x1136 animating=true", GameProbe.director());
        checks.equal("no context recreation at the first start", 0, GameProbe.heard("event_come_to_foreground"));

        gameAsksTheHost();
        hostCallsTheGame();
        lifecycle();
        checks.finish();
    }

    private static void gameAsksTheHost() {
        checks.equal("udid is the host's device id", ORV.deviceId, GameProbe.ask("udid"));
        checks.equal("userPrimaryKey keeps Chinese and emoji", "玩家😀-7", GameProbe.ask("userPrimaryKey"));
        checks.equal("getToken", "ltoken-3", GameProbe.ask("getToken"));
        checks.equal("getUrlEncodeExtra", "a%3Db%26c", GameProbe.ask("getUrlEncodeExtra"));
        checks.equal("mmsubChannelId", "chid-4", GameProbe.ask("mmsubChannelId"));
        checks.equal("canStartGame false while the host says so", "false", GameProbe.ask("canStartGame"));
        ORV.startAllowed = true;
        checks.equal("canStartGame true once the host says so", "true", GameProbe.ask("canStartGame"));

        checks.equal("an empty platform key is not kept", "", GameProbe.ask("getPlatformKey"));
        ORV.platformKey = "pf-1";
        checks.equal("the first non-empty platform key", "pf-1", GameProbe.ask("getPlatformKey"));
        ORV.platformKey = "pf-2";
        checks.equal("the first non-empty platform key stays", "pf-1", GameProbe.ask("getPlatformKey"));
        checks.equal("the host was asked until it answered",
                2, (int) ORV.calls().stream().filter("getPlatformKey"::equals).count());

        ORV.clearCalls();
        GameProbe.perform("login", "");
        GameProbe.perform("delay", "");
        GameProbe.perform("exit", "");
        GameProbe.perform("updateVersionWithURL", "http://up.test/c.apk");
        GameProbe.perform("openBBS", "");
        GameProbe.perform("openWeixin", "");
        GameProbe.perform("uMengPayEvent", "月卡😀");
        GameProbe.perform("pay", "com.gx.p6");
        GameProbe.perform("iapProductWithProductId", "6");
        GameProbe.perform("showWebView", "http://entry.test/notice");
        GameProbe.perform("removeWebView", "");
        checks.equal("void calls reach the activity with their arguments", List.of(
                "login", "logout", "exit", "openUrl:http://up.test/c.apk", "openBBS", "openWXinApp",
                "umengEventAdd:pay_6", "umengEventAdd:月卡😀_6", "sdkPay:1,com.gx.p6",
                "startPayProduct:4,6,60晶石,order-9,", "displayWebView:69,159,500,650",
                "updateURL:http://entry.test/notice", "removeWebView"), ORV.calls());
    }

    private static void hostCallsTheGame() throws InterruptedException {
        String receipt = "{\"signature\":\"ab+/c=\",\"order\":\"gx-77 ü\"}";
        Thread storeThread = new Thread(() -> {
            ORV.postNotification("In_app_parchase_Error");
            ORV.paySucceedFormJava();
            GXIAPManager.gxNativeTransationFinish(receipt, 2);
        }, "store");
        storeThread.start();
        storeThread.join();
        checks.equal("nothing is delivered off the main thread", 0, GameProbe.heard("In_app_parchase_Error"));
        render(1);
        checks.equal("postNotification reaches the notification centre", 1, GameProbe.heard("In_app_parchase_Error"));
        checks.isTrue("... on the main thread", GameProbe.heardOnlyOnThisThread("In_app_parchase_Error"));
        checks.equal("paySucceedFormJava posts the pay refresh", 1,
                GameProbe.heard("NeedRefresDisplayhUserDataNOtification"));
        checks.isTrue("... on the main thread", GameProbe.heardOnlyOnThisThread("NeedRefresDisplayhUserDataNOtification"));
        checks.equal("a kind-2 receipt goes to validation in Base64, URL-encoded",
                "2:" + urlEncode(Base64.getEncoder().encodeToString(receipt.getBytes(StandardCharsets.UTF_8))),
                GameProbe.lastValidated());
        checks.isTrue("the kind is logged", GameProbe.logContains("type=2"));
        checks.isTrue("the receipt is not logged", !GameProbe.logContains("signature"));

        String[] answers = new String[6];
        Thread kitThread = new Thread(() -> {
            answers[0] = GXIAP.gxGetAppId(1);
            answers[1] = GXIAP.gxGetAppKey(1);
            answers[2] = GXIAP.gxGetAppId(4);
            answers[3] = GXIAP.gxGetAppKey(4);
            answers[4] = GXIAP.gxGetAppId(3);
            answers[5] = GXIAP.gxGetAppKey(3);
        }, "kit");
        kitThread.start();
        kitThread.join();
        checks.equal("gxGetAppId(1) is the configured id", System.getProperty("gx.kit1.id"), answers[0]);
        checks.equal("gxGetAppKey(1) is the configured key", System.getProperty("gx.kit1.key"), answers[1]);
        checks.equal("gxGetAppId(4) is the configured id", System.getProperty("gx.kit4.id"), answers[2]);
        checks.equal("gxGetAppKey(4) is the configured key", System.getProperty("gx.kit4.key"), answers[3]);
        checks.equal("gxGetAppId(3) is empty", "", answers[4]);
        checks.equal("gxGetAppKey(3) is empty", "", answers[5]);
        checks.isTrue("the key request is logged with its kind", GameProbe.logContains("Java_kavrin_pay_GXIAP_gxGetAppKey:4"));
        checks.isTrue("the id request is logged with its kind", GameProbe.logContains("Java_kavrin_pay_GXIAP_gxGetAppId:3"));
        checks.isTrue("no key is logged", !GameProbe.logContains(System.getProperty("gx.kit4.key")));
    }

    private static void lifecycle() {
        EngineRenderer.nativeOnPause();
        checks.isTrue("pause stops the frame loop", GameProbe.director().endsWith("animating=false"));
        EngineRenderer.nativeOnResume();
        checks.isTrue("resume restarts it", GameProbe.director().endsWith("animating=true"));
        checks.equal("resume tells the game it is back", 1, GameProbe.heard("ApplicationWillEnterForegroundNOtification"));
        EngineRenderer.nativeInit(640, 1136);
        checks.equal("a recreated context posts event_come_to_foreground", 1, GameProbe.heard("event_come_to_foreground"));
        render(2);
        checks.isTrue("frames go on", GameProbe.director().startsWith("frames=6 "));
    }

    private static void render(int frames) {
        for (int i = 0; i < frames; i++) EngineRenderer.nativeRender();
    }

    // The game's URL encoding: letters, digits and !'()*~ stay, other bytes become %xx in lower case.
    private static String urlEncode(String text) {
        StringBuilder out = new StringBuilder();
        for (byte b : text.getBytes(StandardCharsets.UTF_8)) {
            char c = (char) (b & 0xff);
            if (Character.isLetterOrDigit(c) && c < 128 || "!'()*~".indexOf(c) >= 0) {
                out.append(c);
            } else {
                out.append('%').append(String.format("%02x", b & 0xff));
            }
        }
        return out.toString();
    }
}
