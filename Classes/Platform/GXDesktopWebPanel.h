#pragma once
// The desktop's web view: a panel at a rectangle of the screen (design units, origin at the
// bottom left) that fetches a page over HTTP and shows its text (HtmlText.h), one screenful of
// lines at a time; dragging scrolls it line by line. Touches inside the rectangle stay with the
// panel, touches outside go to the game, as with a phone's web view. The "关闭" control closes
// the panel and posts "closeSystemGGNotification", as the phone's host does when the page
// closes.

#include <string>
#include <vector>

#include "Platform/GXDesktopOverlay.h"
#include "engine/base/Geometry.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Label;
}  // namespace engine

class GXDesktopWebPanel : public GXDesktopOverlay {
public:
    static constexpr const char* kName = "desktop_web_panel";
    static constexpr float kFontSize = 20;
    static constexpr float kBarHeight = 44;

    static GXDesktopWebPanel* create(engine::Rect frame);
    using GXDesktopOverlay::init;
    bool init(engine::Rect frame);
    const char* kind() const override { return "GXDesktopWebPanel"; }

    // Fetches the page (GET) and shows its text when it arrives; "加载中…" until then.
    void loadURL(const std::string& url);
    // Replaces what the panel shows.
    void setText(const std::string& text);
    void close();

    // The text lines as laid out for the panel's width, the first one shown and how many fit.
    const std::vector<std::string>& getLines() const { return lines_; }
    size_t getFirstLine() const { return firstLine_; }
    size_t getVisibleLineCount() const { return visibleLines_; }
    void scrollToLine(size_t line);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;

private:
    void pageArrived(engine::HttpClient* client, engine::HttpResponse* response);
    void showLines();

    engine::Rect frame_;
    engine::Label* body_ = nullptr;
    std::string url_;
    std::vector<std::string> lines_;
    size_t firstLine_ = 0;
    size_t visibleLines_ = 1;
    float lineHeight_ = kFontSize;
    float dragged_ = 0;  // vertical drag not yet turned into whole lines
};
