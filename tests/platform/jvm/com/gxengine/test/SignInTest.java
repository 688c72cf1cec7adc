package com.gxengine.test;

import com.gxengine.lib.EngineRenderer;
import com.kavrin.orv.ORV;
import java.awt.image.BufferedImage;
import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import javax.imageio.ImageIO;

/**
 * A new player signs in to the hub on the real game in libgxgame.so, as a phone host would play
 * it: the stand-in activity answers the bridge, a gxserver started here is the entry and game
 * server, frames are driven by the wall clock and looked at only through nativeReadFrame, and
 * the player's touches, back key and typed nickname go in through the input natives. Nothing
 * looks into the game from the side.
 *
 * System properties: gx.gxserver (the server program), gx.resource (the content), gx.work (a
 * directory of its own, emptied first; the pictures stay there). The game reads its entry
 * server from the settings file named by GX_SETTINGS_FILE, written here once the server's port
 * is known.
 */
public final class SignInTest {
    private static final int WIDTH = 640;
    private static final int HEIGHT = 1136;
    private static final String NICKNAME = "星&月";

    // Where the buttons are on a 640 x 1136 surface, in its pixels from the top left.
    private static final int[] START_BUTTON = {320, 1023};
    private static final int[] FIRST_HERO_FACE = {222, 283};
    private static final int[] HERO_CONFIRM = {320, 1056};
    private static final int[] NICKNAME_CONFIRM = {320, 518};
    private static final int[] FIRST_TAB = {65, 1081};

    private static final Checks checks = new Checks();
    private static final int[] frame = new int[WIDTH * HEIGHT];
    private static long nextFrameNanos;

    public static void main(String[] args) throws Exception {
        Path work = Paths.get(System.getProperty("gx.work"));
        empty(work);
        Server server = Server.start(Paths.get(System.getProperty("gx.gxserver")), work);
        try {
            Files.writeString(Paths.get(System.getenv("GX_SETTINGS_FILE")),
                    "{\"entry_server\": \"http://127.0.0.1:" + server.httpPort + "\"}\n");
            play(server, work);
        } finally {
            server.stop();
        }
        checks.finish();
    }

    private static void play(Server server, Path work) throws Exception {
        ORV.deviceId = "jvm-device-0042";
        ORV.userPrimaryKey = "jvm-player-7";
        ORV.token = server.platformSignIn(ORV.userPrimaryKey);  // the platform's token for the account
        ORV.platformKey = "jvm";
        ORV.channelId = "jvm-sub";
        ORV.startAllowed = true;

        EngineRenderer.nativeSetResourcePath(System.getProperty("gx.resource"));
        EngineRenderer.nativeSetWritablePath(work.resolve("data").toString());
        EngineRenderer.nativeInit(WIDTH, HEIGHT);
        checks.equal("no frame before the first nativeRender", 0, EngineRenderer.nativeReadFrame(frame));
        render();
        checks.equal("a frame too big for the array is not copied", 0, EngineRenderer.nativeReadFrame(new int[WIDTH]));
        checks.equal("the whole frame is copied", WIDTH * HEIGHT, EngineRenderer.nativeReadFrame(frame));
        checks.isTrue("the game keeps its data where the host said", Files.isDirectory(work.resolve("data")));

        // The welcome screen, after the splash, asks the platform to sign in.
        checks.isTrue("the welcome screen asks the activity to sign in",
                pumpUntil(20, () -> ORV.calls().contains("login")));
        checks.isTrue("the back key on the welcome screen is the game's", EngineRenderer.nativeKeyDown(4));
        checks.isTrue("... and calls the activity's exit", ORV.calls().contains("exit"));

        // The start button shows once the content package is in: tapped until the login goes out.
        int[] welcome = null;
        long until = System.nanoTime() + 30_000_000_000L;
        while (!server.requested("/login") && System.nanoTime() < until) {
            welcome = readFrame();
            tap(START_BUTTON);
            pumpUntil(0.5, () -> server.requested("/login"));
        }
        checks.isTrue("the start button sends the login", server.requested("/login"));
        if (welcome != null) checkPicture("the welcome screen", welcome, work.resolve("welcome.png"));

        // A new player chooses a hero, then types a nickname through the keyboard the game asks for.
        checks.isTrue("the hero choice comes up", pumpUntilSettled(FIRST_HERO_FACE, welcome, 15));
        tap(FIRST_HERO_FACE);
        pumpFor(0.3);
        tap(HERO_CONFIRM);
        checks.isTrue("the nickname field asks for the keyboard", pumpUntil(10, EngineRenderer::isKeyboardShown));
        EngineRenderer.nativeInsertText(NICKNAME + "x");
        EngineRenderer.nativeDeleteBackward();
        render();
        tap(NICKNAME_CONFIRM);
        checks.isTrue("the role is created", pumpUntil(15, () -> server.requested("/login/createrole")));
        checks.isTrue("the hub opens and asks for its stages", pumpUntil(15, () -> server.requested("/game/part_normal_list")));
        pumpFor(1.5);  // the move into the hub plays out
        int[] hub = readFrame();
        checkPicture("the hub", hub, work.resolve("hub.png"));
        checks.isTrue("the hub is not the welcome screen", welcome == null || differingPixels(hub, welcome) > hub.length / 10);
        checks.isTrue("the keyboard went away", !EngineRenderer.isKeyboardShown());

        // A touch the system takes back does nothing; a tap on the first tab opens the home screen.
        EngineRenderer.nativeTouchesBegin(1, FIRST_TAB[0], FIRST_TAB[1]);
        render();
        EngineRenderer.nativeTouchesCancel(new int[] {1}, new float[] {FIRST_TAB[0]}, new float[] {FIRST_TAB[1]});
        pumpFor(0.3);
        checks.equal("a cancelled touch on the first tab leaves it as it was", 0,
                differingPixels(box(readFrame(), FIRST_TAB), box(hub, FIRST_TAB)));
        tap(FIRST_TAB);
        checks.isTrue("a tap on the first tab opens the home screen", pumpUntilSettled(FIRST_TAB, hub, 5));
        checkPicture("the home screen", readFrame(), work.resolve("home.png"));

        checkRequests(server);
    }

    private static void checkRequests(Server server) {
        String init = server.body("/init");
        checks.isTrue("init carries the activity's device id, masked in the log",
                init.contains("udid=" + maskedIdentifier(ORV.deviceId) + "&"));
        checks.isTrue("init is signed", init.contains("sc=***"));
        checks.isTrue("the entry server found the signature correct",
                server.output().stream().noneMatch(line -> line.contains("bad signature")));
        String login = server.body("/login");
        checks.isTrue("login carries the activity's user key", login.contains("puid=" + maskedIdentifier(ORV.userPrimaryKey) + "&"));
        checks.isTrue("... its device id", login.contains("udid=" + maskedIdentifier(ORV.deviceId) + "&"));
        checks.isTrue("... and its token, masked in the log", login.contains("ltoken=***"));
        checks.isTrue("the role carries the typed nickname",
                server.body("/login/createrole").contains("nickname=%e6%98%9f%26%e6%9c%88&"));
    }

    // How the logs show a device id or user key: a few first characters and six digits of its MD5.
    private static String maskedIdentifier(String id) {
        int keep = Math.min(4, id.codePointCount(0, id.length()) / 3);
        try {
            byte[] digest = java.security.MessageDigest.getInstance("MD5").digest(id.getBytes(StandardCharsets.UTF_8));
            StringBuilder hex = new StringBuilder();
            for (byte b : digest) hex.append(String.format("%02x", b & 0xff));
            return id.substring(0, id.offsetByCodePoints(0, keep)) + "***" + hex.substring(0, 6);
        } catch (java.security.NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }

    // --- the host's frame loop ---------------------------------------------------------------

    private static void render() {
        long now = System.nanoTime();
        if (nextFrameNanos == 0 || nextFrameNanos < now - 100_000_000L) nextFrameNanos = now;
        nextFrameNanos += 1_000_000_000L / 60;
        EngineRenderer.nativeRender();
        long wait = nextFrameNanos - System.nanoTime();
        if (wait > 0) {
            try {
                Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
    }

    // Frames until the condition holds; false when `seconds` passed first.
    private static boolean pumpUntil(double seconds, BooleanSupplier condition) {
        long until = System.nanoTime() + (long) (seconds * 1e9);
        while (!condition.getAsBoolean()) {
            if (System.nanoTime() > until) return false;
            render();
        }
        return true;
    }

    private static void pumpFor(double seconds) {
        pumpUntil(seconds, () -> false);
    }

    // Frames until the box around `at` shows something else than in `before` and holds still
    // for a quarter of a second: a new screen has come in and finished moving.
    private static boolean pumpUntilSettled(int[] at, int[] before, double seconds) {
        long until = System.nanoTime() + (long) (seconds * 1e9);
        int[] last = readFrame();
        long stillSince = 0;
        while (System.nanoTime() < until) {
            pumpFor(0.05);
            int[] now = readFrame();
            boolean changed = before == null || differingPixels(box(now, at), box(before, at)) > 100;
            if (changed && differingPixels(box(now, at), box(last, at)) == 0) {
                if (stillSince == 0) stillSince = System.nanoTime();
                if (System.nanoTime() - stillSince > 250_000_000L) return true;
            } else {
                stillSince = 0;
            }
            last = now;
        }
        return false;
    }

    private static void tap(int[] at) {
        EngineRenderer.nativeTouchesBegin(0, at[0], at[1]);
        render();
        EngineRenderer.nativeTouchesMove(new int[] {0}, new float[] {at[0]}, new float[] {at[1]});
        EngineRenderer.nativeTouchesEnd(0, at[0], at[1]);
        render();
    }

    private static int[] readFrame() {
        int[] copy = new int[WIDTH * HEIGHT];
        EngineRenderer.nativeReadFrame(copy);
        return copy;
    }

    // --- pictures ----------------------------------------------------------------------------

    private static int[] box(int[] pixels, int[] at) {
        int half = 48;
        int[] out = new int[4 * half * half];
        int i = 0;
        for (int y = at[1] - half; y < at[1] + half; y++) {
            for (int x = at[0] - half; x < at[0] + half; x++) out[i++] = pixels[y * WIDTH + x];
        }
        return out;
    }

    private static int differingPixels(int[] a, int[] b) {
        int count = 0;
        for (int i = 0; i < a.length; i++) count += a[i] != b[i] ? 1 : 0;
        return count;
    }

    // Saves the frame and checks that it shows something: opaque, and many colours.
    private static void checkPicture(String what, int[] pixels, Path file) throws IOException {
        BufferedImage image = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_ARGB);
        image.setRGB(0, 0, WIDTH, HEIGHT, pixels, 0, WIDTH);
        checks.isTrue(what + " is saved as " + file.getFileName(), ImageIO.write(image, "png", file.toFile()));
        Set<Integer> colours = new HashSet<>();
        boolean opaque = true;
        for (int pixel : pixels) {
            colours.add(pixel);
            opaque &= pixel >>> 24 == 0xff;
        }
        checks.isTrue(what + " is opaque", opaque);
        checks.isTrue(what + " is not blank (" + colours.size() + " colours)", colours.size() >= 64);
    }

    private static void empty(Path directory) throws IOException {
        if (Files.exists(directory)) {
            try (Stream<Path> paths = Files.walk(directory)) {
                paths.sorted((a, b) -> b.compareTo(a)).map(Path::toFile).forEach(File::delete);
            }
        }
        Files.createDirectories(directory);
    }

    /** gxserver on free loopback ports, with its request log; its output is kept. */
    private static final class Server {
        final Process process;
        final int httpPort;
        final Path requestLog;
        private final List<String> output = new ArrayList<>();

        private Server(Process process, int httpPort, Path requestLog) {
            this.process = process;
            this.httpPort = httpPort;
            this.requestLog = requestLog;
        }

        static Server start(Path program, Path work) throws IOException {
            Path log = work.resolve("requests.jsonl");
            Process process = new ProcessBuilder(program.toString(), "--http-port", "0", "--socket-port", "0",
                    "--state", work.resolve("world.sqlite").toString(), "--request-log", log.toString())
                    .redirectErrorStream(true).start();
            BufferedReader reader = new BufferedReader(new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8));
            Pattern ready = Pattern.compile("gxserver listening http=([0-9]+) socket=([0-9]+)");
            List<String> early = new ArrayList<>();
            for (String line; (line = reader.readLine()) != null; ) {
                early.add(line);
                Matcher matcher = ready.matcher(line);
                if (matcher.find()) {
                    Server server = new Server(process, Integer.parseInt(matcher.group(1)), log);
                    server.keep(early);
                    server.drain(reader);
                    return server;
                }
            }
            process.destroy();
            throw new IOException("gxserver did not start: " + early);
        }

        // Signs the account in at the stand-in platform (gxserver's "platform/signin"); its token.
        String platformSignIn(String account) throws IOException {
            java.net.HttpURLConnection connection = (java.net.HttpURLConnection)
                    new java.net.URL("http://127.0.0.1:" + httpPort + "/platform/signin").openConnection();
            connection.setRequestMethod("POST");
            connection.setDoOutput(true);
            connection.getOutputStream().write(("puid=" + account + "&ltoken=").getBytes(StandardCharsets.UTF_8));
            String answer = new String(connection.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            Matcher token = Pattern.compile("\"ltoken\":\"([0-9a-f]+)\"").matcher(answer);
            if (!token.find()) throw new IOException("the platform refused the sign-in: " + answer);
            return token.group(1);
        }

        private synchronized void keep(List<String> lines) { output.addAll(lines); }

        synchronized List<String> output() { return new ArrayList<>(output); }

        private void drain(BufferedReader reader) {
            Thread thread = new Thread(() -> {
                try {
                    for (String line; (line = reader.readLine()) != null; ) keep(List.of(line));
                } catch (IOException ignored) {
                    // the server went away
                }
            }, "gxserver output");
            thread.setDaemon(true);
            thread.start();
        }

        // The requests logged so far, one JSON object a line.
        private List<String> lines() {
            try {
                return Files.exists(requestLog) ? Files.readAllLines(requestLog, StandardCharsets.UTF_8) : List.of();
            } catch (IOException e) {
                return List.of();
            }
        }

        boolean requested(String path) {
            return lines().stream().anyMatch(line -> line.contains("\"path\":\"" + path + "\""));
        }

        // The body of the first request to the path, as logged (secrets masked); empty if none.
        String body(String path) {
            Pattern body = Pattern.compile("\"body\":\"([^\"]*)\"");
            for (String line : lines()) {
                if (!line.contains("\"path\":\"" + path + "\"")) continue;
                Matcher matcher = body.matcher(line);
                if (matcher.find()) return matcher.group(1);
            }
            return "";
        }

        // The game still holds its connections open, which keeps gxserver's stop waiting on
        // them for half a minute: after a short grace it is killed.
        void stop() throws InterruptedException {
            process.destroy();
            if (!process.waitFor(3, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                process.waitFor();
            }
        }
    }
}
