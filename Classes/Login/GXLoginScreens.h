#pragma once
// Registers the sign-in screens with the framework, which opens the welcome screen itself: at
// launch, after a forced re-login and after logout. Hosts call install() once at start, before
// the first scene is made.

class GXLoginScreens {
public:
    static void install();
};
