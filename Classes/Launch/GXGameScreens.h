#pragma once
// The one place that hands the framework every screen and opener it opens on its own: the
// welcome screen (at launch, after a forced re-login, after logout) and the recharge opener
// (the "去充值" button of a not-enough-currency alert). The launch sequence calls install()
// before the first scene, so every host starts the same game; a screen the framework learns
// to open is installed here, nowhere else.

class GXGameScreens {
public:
    // Idempotent: installing again replaces each registration with the same one.
    static void install();
};
