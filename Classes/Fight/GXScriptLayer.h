#pragma once
// The story dialogue: lines of two speakers typed out character by character, 0.1 s each, over
// a dark panel at the bottom of the window, with the two portraits above it. A tap while a line
// is typed shows it whole; a tap after it starts the next line; the tap after the last line
// tells the delegate. While on stage the layer swallows every touch, so nothing beneath reacts.

#include <string>

#include "Fight/GXWordPrintDelegate.h"
#include "Framework/GXBaseLayer.h"
#include "engine/actions/Action.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"

namespace engine {
class Label;
class LayerColor;
class Sprite;
}  // namespace engine

class GXScriptLayer : public GXBaseLayer {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr float kTypingInterval = 0.1f;

    GX_CREATE_FUNC(GXScriptLayer)
    bool init() override;
    const char* kind() const override { return "GXScriptLayer"; }

    virtual engine::Action* getNextAction() const { return NextAction_.get(); }
    virtual void setNextAction(engine::Action* action) { NextAction_ = action; }
    virtual engine::String* getCurTalk() const { return CurTalk_.get(); }
    virtual void setCurTalk(engine::String* text) { CurTalk_ = text; }
    virtual int getCurTalkLength() const { return CurTalkLength_; }
    virtual void setCurTalkLength(int length) { CurTalkLength_ = length; }
    virtual engine::Array* getScriptArray() const { return ScriptArray_.get(); }
    virtual void setScriptArray(engine::Array* scripts) { ScriptArray_ = scripts; }

    void setDelegate(GXWordPrintDelegate* delegate) { delegate_ = delegate; }

    void startTalk();
    void logic(float dt);
    void goOn();
    void setTalkText(const std::string& text);
    std::string getContentByLength(int characters) const;
    void setLeftRoleAndTitle(int id, int type, engine::String* name, int state, int offsetY);
    void setRightRoleAndTitle(int id, int type, engine::String* name, int state, int offsetY);
    // The portrait picture of a speaker, or nullptr when it is missing.
    static engine::Sprite* createCardWith(int id, int type);
    // Characters of UTF-8 text, and the bytes of its first `characters` characters.
    static int characterCount(const std::string& text);
    static size_t bytesOfCharacters(const std::string& text, int characters);

    bool onTouchBegan(engine::Touch* touch) override;

    // --- what tests read ------------------------------------------------------------------
    bool isPrinting() const { return printing; }
    size_t getLineIndex() const { return lineIndex; }
    engine::Label* getTextLabel() const { return textLabel; }
    engine::Sprite* getContinueMark() const { return continueMark; }
    engine::Sprite* getLeftPortrait() const { return left.picture; }
    engine::Sprite* getRightPortrait() const { return right.picture; }
    engine::Label* getLeftName() const { return left.name; }
    engine::Label* getRightName() const { return right.name; }

protected:
    ~GXScriptLayer() override = default;

private:
    struct Portrait {
        engine::Sprite* picture = nullptr;  // a child
        engine::Label* name = nullptr;      // a child of the picture
        int type = 0, id = 0, state = 0;
    };
    void setRole(Portrait& side, bool isLeft, int id, int type, engine::String* name, int state, int offsetY);

    engine::RefPtr<engine::Array> ScriptArray_;
    engine::RefPtr<engine::String> CurTalk_;
    int CurTalkLength_ = 0;
    engine::RefPtr<engine::Action> NextAction_;
    GXWordPrintDelegate* delegate_ = nullptr;
    size_t lineIndex = 0;
    bool printing = false;
    int printedCount = 0;
    Portrait left, right;
    engine::LayerColor* panel = nullptr;  // children
    engine::Sprite* continueMark = nullptr;
    engine::Label* textLabel = nullptr;
};
