#pragma once
// Registers the sign-in screens with the framework, which opens the welcome screen itself: at
// launch, after a forced re-login and after logout. The launch sequence installs them
// (Launch/GXGameScreens), before the first scene is made.

class GXLoginScreens {
public:
    static void install();
};
