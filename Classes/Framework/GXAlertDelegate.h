#pragma once
// Told which button of an alert was pressed: 0 cancel, 1 confirm, 2 other. The alert's tag
// tells the receiver which question was asked.

namespace engine {
class Node;
}

class GXAlertDelegate {
public:
    enum ButtonIndex { kCancel = 0, kConfirm = 1, kOther = 2 };
    virtual ~GXAlertDelegate() = default;
    virtual void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) = 0;
};
