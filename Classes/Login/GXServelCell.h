#pragma once
// One row of the welcome screen's server popup.

#include <string>

#include "Framework/GXBaseTableViewCell.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Geometry.h"

namespace engine {
class Menu;
class Ref;
class Sprite;
}  // namespace engine

// One row of the server popup: up to two server names, each a button with its status icon.
// Its delegate hears which side was tapped (0 left, 1 right).
class GXServelCell : public GXBaseTableViewCell {
public:
    static constexpr const char* kNameFont = "Helvetica-Bold";
    static constexpr float kNameFontSize = 32;

    // The icon of a server status: "welcome/ico_server_<status>.png" for 1, 2, 4, 5 and 6,
    // nullptr for the others.
    static engine::Sprite* createStateSprite(int status);

    GX_CREATE_FUNC(GXServelCell)
    const char* kind() const override { return "GXServelCell"; }

    void setLeftItem(const std::string& name, const engine::Color3B& color);
    void setRightItem(const std::string& name, const engine::Color3B& color);
    // Removes the right name and its icon (a reused cell on a row with one server).
    void clearRightItem();
    void setStateSpriteWithState(int status, bool isLeft);
    void menuSelected(engine::Ref* item);

    void setDelegate(GXTableCellDelegate* delegate) { delegate_ = delegate; }
    engine::Menu* getMenu(bool isLeft) const { return isLeft ? leftMenu_ : rightMenu_; }
    engine::Sprite* getStateSprite(bool isLeft) const { return isLeft ? leftState_ : rightState_; }

private:
    void setItem(const std::string& name, const engine::Color3B& color, bool isLeft);

    GXTableCellDelegate* delegate_ = nullptr;
    engine::Menu* leftMenu_ = nullptr;  // children
    engine::Menu* rightMenu_ = nullptr;
    engine::Sprite* leftState_ = nullptr;
    engine::Sprite* rightState_ = nullptr;
};
