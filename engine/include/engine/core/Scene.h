#pragma once
// The root of what the director shows. A scene covers the window: its content size is the
// window size and it ignores its anchor, so its children use window coordinates.

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    GX_CREATE_FUNC(Scene)
    bool init() override;
    const char* kind() const override { return "Scene"; }
};

}  // namespace engine
