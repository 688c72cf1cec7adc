#pragma once
// What the arena screen asks of the hub that shows it (the main scene): the floating card of
// a ladder member, the ranking float, the award-rules float, and where its purchase questions
// go. The screen finds the hub as its layer delegate, so the hub's library may build on this
// one; without a hub it says in the log what it would have opened.

namespace engine {
class Node;
}

class GXArenaHub {
public:
    virtual ~GXArenaHub() = default;
    virtual void goUserinfo(int uid) = 0;
    virtual void goFloatArenaRankListLayer() = 0;
    virtual void goAwardLayer() = 0;
    // Where alerts "over the hub" go.
    virtual engine::Node* alertHost() = 0;
};
