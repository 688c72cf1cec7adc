package com.gxengine.test;

import com.gxengine.lib.EngineRenderer;

/**
 * The real game over an activity whose services throw (throwing/ORV.java): nothing escapes. The
 * calls it would make only from a signed-in hub are asked through the probe.
 */
public final class ThrowingHostTest {
    public static void main(String[] args) throws InterruptedException {
        Checks checks = new Checks();
        EngineRenderer.nativeInit(640, 960);
        GameProbe.captureLog();
        checks.equal("a failing sign-in check lets the player start", "true", GameProbe.ask("canStartGame"));
        checks.equal("a failing text getter gives an empty text", "", GameProbe.ask("udid"));
        checks.equal("a failing platform key is not kept", "", GameProbe.ask("getPlatformKey"));
        for (String action : new String[] {"login", "uMengPayEvent", "iapProductWithProductId", "showWebView"}) {
            GameProbe.perform(action, "x");
        }
        checks.isTrue("the exception is logged", GameProbe.logContains("startPayProduct failed on purpose"));
        EngineRenderer.nativeRender();
        checks.equal("frames go on with nothing pending", "frames=1 frame=640x960 design=640x960 animating=true",
                GameProbe.director());
        Frames.play(1);
        checks.isTrue("the welcome screen is drawn over the failing activity", Frames.coloursOfLastFrame(640, 960) >= 64);
        checks.isTrue("its failed sign-in is logged", GameProbe.logContains("login failed on purpose"));
        checks.finish();
    }
}
