#pragma once
// Where the two team-war screens differ; everything else they share (GXConWarLayer). Both
// receive the same push command ("sw"), so the server sends each war's pushes to its own
// watchers only: the two wars' top lists hold different records.

#include "Framework/GXEndpoints.h"

struct GXWarDifferences {
    const char* title;
    const char* indexPath;
    const char* fightPath;
    const char* buyPath;
    // The constellation war: sides are sign lists; the second row and the phase clock wait
    // for both of them. The sanctuary contest: sides are its two top lists (players), the
    // second row waits for "award_info" and the phase clock always runs.
    bool sidesAreSigns;
    // "top_list_1/2": ranking lines (GXFightRecord) or players (User).
    bool topListsArePlayers;

    static const GXWarDifferences& constellation() {
        static const GXWarDifferences table{"星座战争", GXPath::SwIndex, GXPath::FightSw, GXPath::ShopBuySwCt, true, false};
        return table;
    }
    static const GXWarDifferences& sanctuary() {
        static const GXWarDifferences table{"圣域争霸", GXPath::SywarIndex, GXPath::FightSywar,
                                             GXPath::ShopBuySywarCt, false, true};
        return table;
    }
};
