#pragma once
// The base of every screen: the request cycle all screens share.
//
// Sending (`postURL`): the request goes to "http://<host>/<path>" with the body
// "<params>&token=<token>". A layer never has two requests to the same URL outstanding (the
// in-flight registry compares URLs only, so other params do not make a second request); the
// root scene's indicator shows when the answer takes longer than 1.5 s.
//
// Receiving (`requestFinish`, on the main thread), in this order: the URL leaves the registry,
// the indicator stops, "unlockNotificationIdentifier" is posted; a failed transfer keeps the
// request and offers "重新连接" (which resends the identical bytes, old token included); then
// the common envelope is applied to the user state ("userdata", "team", "award_card" (added
// to the cards not yet presented), "arena_data", "levelup"), the server's data version is
// checked against the stored one (a change empties the response cache), "dialog_award" is
// kept; an answer whose "ok" is the integer 1 shows its "msg" if any and goes to the screen's
// `netJsonDataProcess` (and to the cache when `cacheResponse` is set); any other "ok" goes to
// `processNetStateWith`: -1000 starts the sign-in again, 100 and 101 offer recharge or buying
// action points, 2, 3, 102 and 103 are silent, the rest show "msg". A body that is not JSON
// only stops the indicator.
//
// A request about one row or card goes through `postURLForTarget`, and its answer's handlers
// read the row's id back with `answerTarget` (GXRequestTargets.h says why and how).
//
// Sessions: each request belongs to the sign-in session it was sent in
// (GXUser::sessionGeneration); an answer that arrives after that session ended is dropped
// whole (no envelope, no alerts, no handlers).
//
// Closing (`markClosed`): a screen that is closed while a request is out stays alive until the
// answer comes, and then keeps only the envelope of it: the user state is updated, but nothing
// is shown and the screen's handlers are not called.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Framework/GXAlertDelegate.h"
#include "Framework/GXRequestTargets.h"
#include "Model/JsonValue.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/layers/Layer.h"
#include "engine/network/HttpRequest.h"

namespace engine {
class HttpClient;
class HttpResponse;
class LabelAtlas;
class Sprite;
}  // namespace engine

class GXLayerDelegate;

class GXBaseLayer : public engine::Layer, public GXAlertDelegate {
public:
    // Alert tags of the common dialogs.
    static constexpr int kNetworkFailureAlertTag = -1;
    static constexpr int kRechargeAlertTag = 100;
    static constexpr int kBuyActionPointAlertTag = 101;
    // Status codes of "ok".
    static constexpr int kStatusSuccess = 1;
    static constexpr int kStatusRelogin = -1000;
    static constexpr int kStatusNeedRecharge = 100;
    static constexpr int kStatusNeedActionPoints = 101;

    GX_CREATE_FUNC(GXBaseLayer)
    bool init() override;
    const char* kind() const override { return "GXBaseLayer"; }

    // --- screen hooks, in the order screens override them ---------------------------------
    virtual void setBackGroundImage(const std::string& name);
    // Stores a successful answer under its full URL (screens with `cacheResponse`).
    virtual void cacheData(engine::HttpResponse* response, const std::string& body);
    // Empties the cached lists (the data version changed).
    virtual void clearCache();
    virtual void guideAction(int step);
    // Posts "GX_KEY_UPDATE_USER_DATE_NOTIFICATION"; screens showing user values also refresh.
    virtual void userDataUpdate();
    virtual void layerDidAppear();
    virtual void layoutSubLayers();
    // The standard send with tag "0".
    virtual void postURL(const std::string& path, const std::string& params);
    virtual void netJsonDataProcess(JsonValue value, engine::HttpResponse* response);
    virtual void processNetStateWith(JsonValue value);
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;
    virtual void requestFinish(engine::HttpClient* client, engine::HttpResponse* response);
    virtual engine::Array* getRequesetURLs() const { return RequesetURLs_.get(); }
    virtual void setRequesetURLs(engine::Array* urls) { RequesetURLs_ = urls; }
    virtual engine::HttpRequest* getFailedRequest() const { return FailedRequest_.get(); }
    virtual void setFailedRequest(engine::HttpRequest* request) { FailedRequest_ = request; }

    // --- the cycle's parts ----------------------------------------------------------------
    // The standard send with the screen's own tag; nullptr when the registry refused it.
    engine::HttpRequest* postURLWithTag(const std::string& path, const std::string& params, const std::string& tag);
    // The standard send of a request about one row or card, whose id the answer reads back
    // with answerTarget(). Refused (nullptr, nothing remembered) while a request to that URL is
    // outstanding, its retry included.
    engine::HttpRequest* postURLForTarget(const std::string& path, const std::string& params, int targetId,
                                          const std::string& tag = "0");
    // While an answer is handled: the id its request was sent for (none for other requests).
    std::optional<int> answerTarget() const { return answerTarget_; }
    // False for an empty URL or one already outstanding; otherwise registers it.
    bool canRequestUrl(const std::string& url);
    void removeRequesetUrl(const std::string& url);
    // The envelope step: applies the members the user state keeps.
    void filterUserData(JsonValue value);
    // The data-version step: a "system"."data_version" other than the stored one clears the
    // cached lists (clearCache) and is stored.
    void checkDataVersion(const JsonValue& value);
    engine::Size getWinSize() const;

    // --- shared decorations ---------------------------------------------------------------
    // Three stars twinkling forever over the background.
    void startStarAnimation();
    // A rank in the digit strip of its band (no rank, 1, 2-5, 6-20, the rest).
    static engine::LabelAtlas* createLelveLabelWithNumber(int rank);

    engine::Sprite* getBackGroundSprite() const { return backGroundSprite; }
    void setLayerDelegate(GXLayerDelegate* delegate);
    // nullptr once the delegate has been destroyed.
    GXLayerDelegate* getLayerDelegate() const { return layerDelegateLife_.expired() ? nullptr : layerDelegate; }
    void setCacheResponse(bool cache) { cacheResponse = cache; }
    bool isCacheResponse() const { return cacheResponse; }
    bool isRequestPending() const { return requestPending; }
    // Marks the screen closed; true only the first time, so that a second tap on a close
    // button does nothing (it would pop the scene beneath).
    bool markClosed();
    bool isClosed() const { return closed_; }

protected:
    ~GXBaseLayer() override = default;

    // The node that alerts "in the running scene" go to: the root scene, or this layer when
    // no root scene is on stage (during a transition into a scene of another kind).
    engine::Node* alertHost();

    engine::Sprite* backGroundSprite = nullptr;  // a child
    bool cacheResponse = false;
    GXLayerDelegate* layerDelegate = nullptr;  // read it through getLayerDelegate()
    bool requestPending = false;

private:
    engine::RefPtr<engine::Array> RequesetURLs_;
    std::weak_ptr<const void> layerDelegateLife_;
    engine::RefPtr<engine::HttpRequest> FailedRequest_;
    GXRequestTargets requestTargets_;
    std::map<std::string, unsigned> sessionByUrl_;  // the session each outstanding URL was sent in
    std::optional<int> answerTarget_;
    bool closed_ = false;
};
