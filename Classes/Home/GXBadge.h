#pragma once
// The red counter badge of the hub (home screen messages and awards, the shop tab): a picture
// with a title of font size 22, centred 2 above the middle, hidden until there is a count.

class GXItemSprite;

class GXBadge {
public:
    static constexpr const char* kImage = "homeImage/ico_new_msg.png";

    // Hidden, with an empty title; nullptr when the picture is missing.
    static GXItemSprite* create();
    // The count in decimal and the badge visible; 0 hides it.
    static void show(GXItemSprite* badge, int count);
    // The count in decimal and the badge visible, never hidden (the top bar's rule).
    static void reveal(GXItemSprite* badge, int count);
};
