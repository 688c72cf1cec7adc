#pragma once
// Told when the player has read the last line of a dialogue (the main scene implements it).

namespace engine {
class Node;
}

class GXWordPrintDelegate {
public:
    virtual ~GXWordPrintDelegate() = default;
    // `action` is the last line's Action; `layer` is the dialogue.
    virtual void allPrintFinish(engine::Node* layer, int action) = 0;
};
