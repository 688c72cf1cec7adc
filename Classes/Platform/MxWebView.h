#pragma once
// A web page shown over the game by the host (the notice page of the welcome screen). The
// object holds nothing: every operation goes to the host, which owns the page.

#include <string>

#include "engine/base/Ref.h"

class MxWebView : public engine::Ref {
public:
    GX_CREATE_FUNC(MxWebView)
    bool init() { return true; }

    // Shows the page at the rectangle (design units, truncated to whole units).
    void showWebView(const std::string& url, float x, float y, float width, float height);
    void updateURL(const std::string& url);
    void removeWebView();
};
