package com.gxengine.test;

import java.util.Objects;

/** Named checks that print one line each and make the program fail at the end if any failed. */
final class Checks {
    private int failures;

    void equal(String what, Object expected, Object actual) {
        check(what, Objects.equals(expected, actual), "expected <" + expected + "> got <" + actual + ">");
    }

    void check(String what, boolean passed, String detail) {
        System.out.println((passed ? "ok      " : "FAILED  ") + what + (passed ? "" : ": " + detail));
        if (!passed) failures++;
    }

    void isTrue(String what, boolean passed) {
        check(what, passed, "was false");
    }

    void finish() {
        System.out.println(failures == 0 ? "all checks passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
