package com.gxengine.test;

import com.gxengine.lib.EngineRenderer;

/** The game over an activity that offers none of the optional services (bare/ORV.java). */
public final class BareHostTest {
    public static void main(String[] args) {
        Checks checks = new Checks();
        EngineRenderer.nativeInit(720, 1280);
        GameProbe.captureLog();
        EngineRenderer.nativeRender();
        checks.equal("any other surface keeps the design width", "frames=1 frame=720x1280 design=640x1137 animating=true",
                GameProbe.director());

        checks.equal("a host without canStartGame lets the player start", "true", GameProbe.ask("canStartGame"));
        checks.equal("a host without getPlatformKey gives an empty key", "", GameProbe.ask("getPlatformKey"));
        for (String getter : new String[] {"udid", "userPrimaryKey", "getToken", "getUrlEncodeExtra", "mmsubChannelId"}) {
            checks.equal(getter + " is empty without the method", "", GameProbe.ask(getter));
        }
        GameProbe.perform("iapProductWithProductId", "6");
        checks.isTrue("a purchase without startPayProduct is skipped with \"mei 有方法\"", GameProbe.logContains("mei 有方法"));
        GameProbe.perform("uMengPayEvent", "月卡");
        checks.isTrue("an event without umengEventAdd is skipped with \"have you function\"",
                GameProbe.logContains("have you function"));
        GameProbe.perform("showWebView", "http://entry.test/notice");
        checks.isTrue("a web view without displayWebView is logged", GameProbe.logContains("jni:displayWebView 函数不存在"));
        checks.isTrue("... and without updateURL", GameProbe.logContains("jni:updateURL 函数不存在"));
        for (String action : new String[] {"login", "delay", "exit", "openBBS", "openWeixin", "pay", "removeWebView"}) {
            GameProbe.perform(action, "x");
        }
        EngineRenderer.nativeRender();
        checks.isTrue("the game runs on after every missing method", GameProbe.director().startsWith("frames=2 "));
        checks.finish();
    }
}
