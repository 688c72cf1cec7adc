#pragma once
// A pushed list screen with a title plate: the mailbox ("信 件") and the help page ("帮 助").
// initLayer builds, in the layer's size, the frame, the title plate, the back button (its
// layer delegate, the hub, goes back) and the list under the plate.

#include <string>

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/widgets/Control.h"

class GXItemSprite;
namespace engine {
class ControlButton;
}

class GXTitledListLayer : public GXBaseTableLayer, public GXTableCellDelegate {
public:
    virtual void initLayer();
    virtual const char* title() const = 0;
    void postURL(const std::string& path, const std::string& params) override;
    virtual void backClick();
    void backButtonClick(engine::Ref* sender, engine::ControlEvent event);

    GXItemSprite* getTitlePlate() const { return titlePlate; }
    engine::ControlButton* getBackButton() const { return backButton; }

protected:
    ~GXTitledListLayer() override = default;

    GXItemSprite* titlePlate = nullptr;  // children
    engine::ControlButton* backButton = nullptr;
};
