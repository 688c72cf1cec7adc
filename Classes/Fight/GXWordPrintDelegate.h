#pragma once
// Told when the player has read the last line of a dialogue (the main scene implements it).

class GXScriptLayer;

class GXWordPrintDelegate {
public:
    virtual ~GXWordPrintDelegate() = default;
    // `action` is the last line's Action.
    virtual void allPrintFinish(GXScriptLayer* layer, int action) = 0;
};
