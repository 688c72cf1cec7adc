#pragma once
// What the award screens ask of the hub that shows them, beyond going back (the layer
// delegate's backClick): opening a card's detail. The main scene implements it; the screens
// find it as their layer delegate, so the hub's library may build on this one.

#include <string>

class GXRewardHub {
public:
    virtual ~GXRewardHub() = default;
    // Card detail of a catalogue card: from-type 4, the card kind, the value of `field`.
    virtual void goCardDetailWithData(int from, int type, int value, const std::string& field, int cellPosition) = 0;
};
