/*
 * Passes each call straight to the host; showing a page first places the view, then sends the
 * address through updateURL, as a later change of page does.
 */
#include "Platform/MxWebView.h"

#include "Platform/GXNavite.h"
#include "Platform/GXNaviteHost.h"

void MxWebView::showWebView(const std::string& url, float x, float y, float width, float height) {
    GXNavite::getInstance()->host().displayWebView(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                                   static_cast<int>(height));
    updateURL(url);
}

void MxWebView::updateURL(const std::string& url) { GXNavite::getInstance()->host().updateURL(url); }

void MxWebView::removeWebView() { GXNavite::getInstance()->host().removeWebView(); }
