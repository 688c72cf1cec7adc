package com.gxengine.test;

import com.gxengine.lib.EngineRenderer;
import java.util.HashSet;
import java.util.Set;

/** What the JVM tests see of the game: its frames, through nativeRender and nativeReadFrame. */
final class Frames {
    private Frames() {}

    /** Renders frames for about `seconds` of the wall clock, 60 a second. */
    static void play(double seconds) throws InterruptedException {
        long until = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < until) {
            EngineRenderer.nativeRender();
            Thread.sleep(16);
        }
    }

    /** The number of colours in the last frame of a width × height surface; 0 when none was copied. */
    static int coloursOfLastFrame(int width, int height) {
        int[] pixels = new int[width * height];
        if (EngineRenderer.nativeReadFrame(pixels) != pixels.length) return 0;
        Set<Integer> colours = new HashSet<>();
        for (int pixel : pixels) colours.add(pixel);
        return colours.size();
    }
}
