#pragma once
// Told by a float list what the player chose there: the chosen record (or a copy of the chosen
// set), the row it came from, and a flag the float and its owner agree on (the evolution
// pop-up: whether the material is for the special skill).

namespace engine {
class Ref;
}

class GXFloatTableLayerDelegate {
public:
    virtual ~GXFloatTableLayerDelegate() = default;
    virtual void floatTableLayerAction(engine::Ref* object, int index, bool flag) = 0;
};
