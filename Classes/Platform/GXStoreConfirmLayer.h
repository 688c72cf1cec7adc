#pragma once
// The simulated store's confirmation panel: what is bought and two buttons. "确认支付" runs the
// confirm action, "取消" the cancel action; either closes the panel.

#include <functional>
#include <string>

#include "Platform/GXDesktopOverlay.h"

class GXStoreConfirmLayer : public GXDesktopOverlay {
public:
    static constexpr const char* kName = "desktop_store_confirm";

    static GXStoreConfirmLayer* create(const std::string& caption, std::function<void()> confirmed,
                                       std::function<void()> cancelled);
    using GXDesktopOverlay::init;
    bool init(const std::string& caption, std::function<void()> confirmed, std::function<void()> cancelled);
    const char* kind() const override { return "GXStoreConfirmLayer"; }

private:
    void close(const std::function<void()>& action);
};
