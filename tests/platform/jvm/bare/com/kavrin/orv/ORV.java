package com.kavrin.orv;

/**
 * An activity that offers none of the optional services: no sign-in check, no identifiers,
 * no purchases or analytics, and an activity object without a web view.
 */
public class ORV {
    private static final Object activity = new Object();

    public static native void paySucceedFormJava();

    public static native void postNotification(String name);

    public static Object getJavaActivity() { return activity; }
}
