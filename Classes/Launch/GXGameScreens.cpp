#include "Launch/GXGameScreens.h"

#include "Fight/GXOtherTaskCell.h"
#include "Framework/GXScreenHooks.h"
#include "Home/GXMainScene.h"
#include "Login/GXLoginScreens.h"
#include "engine/base/Log.h"

void GXGameScreens::install() {
    GXLoginScreens::install();
    // The alert that offers "去充值" can only come from a screen of the hub, which owns the way there.
    GXScreenHooks::setRechargeOpener([] {
        if (!GXMainScene::hasSharedInstance()) {
            engine::log("framework: no hub to open the recharge screen from");
            return;
        }
        GXMainScene::sharedInstance()->goPayLayer();
    });
    // Segment lists show the stage screen's task cell unless they make their own.
    GXScreenHooks::setSegmentCellFactory(
        [](float width) -> engine::TableViewCell* { return GXOtherTaskCell::createWithWidth(width); });
}
