#pragma once
// The first screen: the splash, the first contact with the entry server (server list, client
// update notice, resource packages, notice page), the server choice and the login.
//
// Flow. The splash fades after 2.6 s and the first contact goes out with "连接中...". Its
// answer fills the server list (the server used last, "lastselserver", comes first), may ask
// for a client update (-1002 optional, -1003 or 0 forced: the menus stay hidden) and names the
// resource packages; those not installed yet ("k_download_cache_list") are downloaded one
// after the other with the progress display, and the menus appear when they are done. The
// start button logs in on the chosen server: a new player goes to registration, everyone else
// to the main scene.
//
// This screen reads the status of its answers itself; the common status handling of the base
// layer does not apply. A lost request offers "重新连接", which sends the same bytes again.

#include <memory>
#include <string>
#include <vector>

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "Login/GXServelCell.h"
#include "Login/GXAssetManager.h"
#include "Model/Server.h"
#include "Platform/MxWebView.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

namespace engine {
class ControlSlider;
class Label;
class LayerColor;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine
class GXAlphaLayer;
class GXItemSprite;
class GXTableView;

class GXWelcomeScene : public GXBaseTableLayer, public GXTableCellDelegate, public GXAssetManagerDelegateProtocol {
public:
    // Request tags.
    static constexpr const char* kInitTag = "0";
    static constexpr const char* kLoginTag = "2";
    // Alert tags.
    static constexpr int kOptionalUpdateAlertTag = -1002;
    static constexpr int kForcedUpdateAlertTag = -1003;
    static constexpr int kRetryAlertTag = 99;
    // Settings.
    static constexpr const char* kLastServerKey = "lastselserver";
    static constexpr const char* kWechatTipsKey = "wechat_tips";
    static constexpr const char* kDownloadCacheKey = "k_download_cache_list";
    // Packages whose content was refused, kept out of the downloads while the entry server
    // still lists them under the same name.
    static constexpr const char* kRefusedPackagesKey = "k_download_refused_list";
    // Texts from the servers that go into stored settings; a longer one is not stored.
    static constexpr size_t kMaxStoredTextBytes = 1024;
    // From this status on, a first-contact answer is a failed transfer.
    static constexpr long kFirstServerErrorStatus = 500;
    static constexpr const char* kStorageDirectoryName = "extResources";
    static constexpr unsigned kPackageConnectTimeout = 3;
    static constexpr float kPopupHeight = 420;
    static constexpr float kRowHeight = 60;
    static constexpr int kNoticeShieldPriority = -138;
    // Shown when the start button has no server to log in to.
    static constexpr const char* kNoServerMessage = "暂无可用的服务器,请稍后再试";

    GX_CREATE_FUNC(GXWelcomeScene)
    bool init() override;
    const char* kind() const override { return "GXWelcomeScene"; }

    // --- properties ---------------------------------------------------------------------------
    virtual engine::Array* getServerList() const { return ServerList_.get(); }
    virtual void setServerList(engine::Array* servers) { ServerList_ = servers; }
    virtual MxWebView* getWebView() const { return WebView_.get(); }
    virtual void setWebView(MxWebView* view);
    virtual engine::Array* getDownloadCacheArray() const { return DownloadCacheArray_.get(); }
    virtual void setDownloadCacheArray(engine::Array* names) { DownloadCacheArray_ = names; }
    virtual engine::Array* getNeedDownloadArray() const { return NeedDownloadArray_.get(); }
    virtual void setNeedDownloadArray(engine::Array* names) { NeedDownloadArray_ = names; }

    // --- the flow -----------------------------------------------------------------------------
    void onEnter() override;
    void loadSDK(float dt = 0);
    void welcomeAnimationEnd();
    void loadingGameServers();
    void requestFinish(engine::HttpClient* client, engine::HttpResponse* response) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void serverListDataProcess(JsonValue value);

    // --- resource packages -------------------------------------------------------------------
    void filterNeedDownloadFile();
    void startDownload();
    // The installed package names, or nullptr when none are stored (or the setting is damaged).
    engine::Array* getCacheList();
    void addToCacheList(const std::string& name);
    void setDownloadDesWithProgress(float percent, const std::string& name);
    GXAssetManager* getAssetsManager(const std::string& packageUrl, const std::string& version);
    void createDownloadedDir();
    const std::string& getStoragePath() const { return storagePath_; }
    bool checkUpdate() override;
    void onProgress(int percent) override;
    void onError(GXAssetManager::ErrorCode code) override;
    void onSuccess(const char* version) override;

    // --- server choice and login --------------------------------------------------------------
    void showServerList(engine::Ref* sender = nullptr);
    void closeServerList();
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int side) override;
    void setServerState(Server* server);
    void menuBtEvent(engine::Ref* sender);

    // --- notice page, updates, dialogs, foreground, back key ---------------------------------
    void showWebView(const std::string& url);
    void removeSystemNotification(engine::Ref* object = nullptr);
    void lazyLoadingUrl();
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;
    void applicationWillEnterForeground(engine::Ref* object = nullptr);
    void keyBackClicked() override;

    // --- the server table ---------------------------------------------------------------------
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    // --- what tests and scripts look at -------------------------------------------------------
    engine::Menu* getStartMenu() const { return startMenu_; }
    engine::Menu* getServerMenu() const { return serverMenu_; }
    GXItemSprite* getServerButton() const { return serverButton_; }
    engine::Sprite* getStatusIcon() const { return statusIcon_; }
    engine::ControlSlider* getProgressBar() const { return progressBar_; }
    engine::Label* getProgressLabel() const { return progressLabel_; }
    engine::Node* getServerListPopup() const { return popup_; }
    GXTableView* getServerTable() const { return serverTable_; }
    int getDownloadIndex() const { return downloadIndex_; }
    bool isWaitingForFirstAnswer() const { return waitingForFirstAnswer_; }
    int getNoticeId() const { return noticeId_; }

protected:
    ~GXWelcomeScene() override;

private:
    // Stores and flushes a text the servers sent; false (and logged) when it is over the bound.
    bool storeServerText(const char* key, const std::string& text);
    static std::vector<std::string> refusedPackages();
    static void storeRefusedPackages(const std::vector<std::string>& names);
    void showMenus();
    void openNoticeIfAny();
    void makeCurrent(Server* server);
    Server* serverAt(size_t index) const;
    std::string currentPackageName() const;

    engine::RefPtr<engine::Array> ServerList_;
    engine::RefPtr<MxWebView> WebView_;
    engine::RefPtr<engine::Array> DownloadCacheArray_;
    engine::RefPtr<engine::Array> NeedDownloadArray_;

    int downloadIndex_ = 0;
    std::string updateUrl_;
    int noticeId_ = 0;
    bool waitingForFirstAnswer_ = true;
    bool noticeShown_ = false;
    bool updateRequired_ = false;  // the entry server refused this client version
    bool sdkLoaded_ = false;
    std::string storagePath_;
    std::unique_ptr<GXAssetManager> assetManager_;

    // Children of this screen (the scene graph owns them).
    engine::Sprite* splash_ = nullptr;
    engine::Sprite* logo_ = nullptr;
    GXItemSprite* serverButton_ = nullptr;
    engine::MenuItemSprite* serverItem_ = nullptr;
    engine::Menu* serverMenu_ = nullptr;
    engine::Sprite* statusIcon_ = nullptr;
    engine::Menu* startMenu_ = nullptr;
    engine::ControlSlider* progressBar_ = nullptr;
    engine::Label* progressLabel_ = nullptr;
    engine::Label* connectingLabel_ = nullptr;
    engine::Node* popup_ = nullptr;
    GXTableView* serverTable_ = nullptr;
    GXAlphaLayer* webViewShield_ = nullptr;
};
