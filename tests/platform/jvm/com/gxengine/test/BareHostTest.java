package com.gxengine.test;

import com.gxengine.lib.EngineRenderer;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Comparator;
import java.util.stream.Stream;

/**
 * The game over an activity that offers none of the optional services (bare/ORV.java). The real
 * game starts over it from the default directories (the content beside the library, the data
 * in the working directory); the services it would reach only from a signed-in hub (purchases,
 * analytics, the web view) are asked through the probe, since this activity cannot sign in.
 */
public final class BareHostTest {
    public static void main(String[] args) throws InterruptedException, IOException {
        Checks checks = new Checks();
        Path data = Paths.get("gxdata");
        if (Files.exists(data)) {  // left by an earlier run
            try (Stream<Path> paths = Files.walk(data)) {
                paths.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
            }
        }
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
        Frames.play(1);
        checks.isTrue("the welcome screen is drawn from the content beside the library",
                Frames.coloursOfLastFrame(720, 1280) >= 64);
        checks.isTrue("the back key on the welcome screen is the game's", EngineRenderer.nativeKeyDown(4));
        checks.isTrue("the data stay in the working directory", Files.isRegularFile(data.resolve("UserDefault.sqlite")));
        checks.finish();
    }
}
