/*
 * Fetches a page and scrolls its plain text inside a fixed rectangle. A reply travels from loadURL
 * through pageArrived to setText, which breaks it into lines_; showLines then joins the window of
 * visibleLines_ lines starting at firstLine_ into one label. Scrolling only moves firstLine_,
 * without a new layout. init has to run first, since it creates the label and measures the line
 * height the other steps use.
 */
#include "Platform/GXDesktopWebPanel.h"

#include <algorithm>

#include "Platform/HtmlText.h"
#include "Platform/Utf8.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/label/Font.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/support/NotificationCenter.h"

namespace {
constexpr float kMargin = 12;
}  // namespace

GXDesktopWebPanel* GXDesktopWebPanel::create(engine::Rect frame) {
    return engine::createAutoreleased<GXDesktopWebPanel>(frame);
}

bool GXDesktopWebPanel::init(engine::Rect frame) {
    if (!GXDesktopOverlay::init()) return false;
    setName(kName);
    frame_ = frame;
    auto* page = engine::LayerColor::create({250, 248, 240, 255}, frame.size.width, frame.size.height);
    page->setPosition(frame.origin);
    addChild(page, 0);
    auto* bar = engine::LayerColor::create({60, 60, 80, 255}, frame.size.width, kBarHeight);
    bar->setPosition(frame.origin.x, frame.origin.y + frame.size.height - kBarHeight);
    addChild(bar, 1);
    addButton("关闭", {frame.origin.x + frame.size.width - 40, frame.origin.y + frame.size.height - kBarHeight / 2},
              22, [this] { close(); });

    body_ = makeLabel("", kFontSize);
    body_->setColor({30, 30, 30});
    // Anchored at its top left corner, so the text grows downwards from just under the bar however
    // many lines it has.
    body_->setAnchorPoint({0, 1});
    body_->setPosition(frame.origin.x + kMargin, frame.origin.y + frame.size.height - kBarHeight - kMargin / 2);
    addChild(body_, 1);
    // The floor of 1 keeps the divisions by lineHeight_, below and in onTouchMoved, away from
    // zero.
    lineHeight_ = std::max(1.0f, body_->getFont().lineHeight(kFontSize));
    const float textHeight = frame.size.height - kBarHeight - kMargin;
    // Rounds down so that no line is cut off: a frame 400 high leaves 400 - 44 - 12 = 344, which
    // at a line height of 25 gives 13 lines.
    visibleLines_ = std::max<size_t>(1, static_cast<size_t>(textHeight / lineHeight_));
    return true;
}

void GXDesktopWebPanel::loadURL(const std::string& url) {
    url_ = url;
    setText("加载中…");
    auto* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setResponseCallback(this, &GXDesktopWebPanel::pageArrived);
    engine::HttpClient::shared().send(request);
}

void GXDesktopWebPanel::pageArrived(engine::HttpClient*, engine::HttpResponse* response) {
    if (response->getRequest()->getUrl() != url_) return;  // an earlier page, replaced meanwhile
    const long status = response->getResponseCode();
    // A transfer can succeed and still carry an error page, so a 404 body is not shown as the
    // text.
    if (!response->isSucceeded() || status < 200 || status >= 300) {
        engine::logAt(engine::LogLevel::Warning, "desktop: the page %s did not load (%ld %s)", url_.c_str(), status,
                      response->getErrorText().c_str());
        setText("页面加载失败，请稍后再试");
        return;
    }
    setText(htmlToText(response->getResponseData()));
}

void GXDesktopWebPanel::setText(const std::string& text) {
    // Laid out once at the panel's width; the panel then shows whole lines of that layout.
    const engine::TextLayout layout = engine::layoutText(body_->getFont(), text, kFontSize,
                                                         {frame_.size.width - 2 * kMargin, 0});
    lines_.clear();
    for (const engine::TextLine& line : layout.lines) {
        std::string utf8;
        for (size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            appendUtf8(utf8, layout.glyphs[g].code);
        }
        lines_.push_back(std::move(utf8));
    }
    firstLine_ = 0;
    dragged_ = 0;
    showLines();
}

void GXDesktopWebPanel::scrollToLine(size_t line) {
    const size_t last = lines_.size() > visibleLines_ ? lines_.size() - visibleLines_ : 0;
    firstLine_ = std::min(line, last);
    showLines();
}

void GXDesktopWebPanel::showLines() {
    std::string shown;
    const size_t end = std::min(lines_.size(), firstLine_ + visibleLines_);
    for (size_t i = firstLine_; i < end; ++i) {
        if (i > firstLine_) shown += '\n';
        shown += lines_[i];
    }
    body_->setString(shown);
}

void GXDesktopWebPanel::close() {
    engine::log("desktop: the web page closes");
    // Called from our own button: the panel lives until the frame ends.
    retain();
    autorelease();
    removeFromParent();
    // Posted after the removal, so observers find the panel already detached from its parent.
    engine::NotificationCenter::shared().postNotification("closeSystemGGNotification");
}

bool GXDesktopWebPanel::onTouchBegan(engine::Touch* touch) {
    dragged_ = 0;
    return frame_.containsPoint(touch->getLocation());
}

void GXDesktopWebPanel::onTouchMoved(engine::Touch* touch) {
    // Dragging up shows later lines, as on a phone.
    dragged_ += touch->getDelta().y;
    // Truncates towards zero and keeps the rest for the next move: at a line height of 25, a drag
    // of 60 scrolls 2 lines and leaves 10, while -30 scrolls back 1 and leaves -5.
    const auto whole = static_cast<long>(dragged_ / lineHeight_);
    if (whole == 0) return;
    dragged_ -= static_cast<float>(whole) * lineHeight_;
    // Computed as signed and clamped at 0 before the cast; a negative target would otherwise
    // become a huge index and jump to the end.
    const long target = std::max(0L, static_cast<long>(firstLine_) + whole);
    scrollToLine(static_cast<size_t>(target));
}
