#pragma once
// The game's sounds that follow the player's switches: the button click plays unless effects
// are off.

class GXSounds {
public:
    static constexpr const char* kClick = "sound/click.mp3";
    static void playClick();
};
