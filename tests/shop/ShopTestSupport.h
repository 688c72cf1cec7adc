#pragma once
// The shop on the hub's tab 6 for the shop suites: opened with a catalogue answer, and its
// armour row's entries pressed to push the card-exchange screens.

#include "../home/HubTestSupport.h"
#include "Framework/GXTableView.h"
#include "Shop/GXMall.h"

namespace shoptest {

class ShopTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        useWindow(640, 1136);
    }
    // The hub after login with the shop tab open on this "shop/index" answer.
    GXMall* openShop(const std::string& index) {
        server->answerOnce(hubtest::url("shop/index"), engine::HttpReply::ok(index));
        showHubAfterLogin();
        tapTab(GXMainScene::kShopTab);
        run(0.5);
        return shop();
    }
    GXMall* shop() const { return dynamic_cast<GXMall*>(main->getContentRoot()->getChildByTag(GXMall::kTag)); }
    // Presses a button of the armour row (built for the press when it is out of view) and
    // returns the screen on top of the hub's stack afterwards.
    GXBaseLayer* pressArmourRow(int tag) {
        auto* row = dynamic_cast<GXBaseTableViewCell*>(shop()->tableCellAtIndex(shop()->getTableView(), 3));
        row->setIdx(3);
        shop()->selectedsubLayerWithCell(row, tag);
        run(0.5);
        return main->topLayer();
    }
};

}  // namespace shoptest
