#include "Model/GXUser.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "Model/JsonValue.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/network/HttpResponse.h"
#include "engine/support/NotificationCenter.h"
#include "engine/support/UserDefault.h"

namespace {

GXUser* gSharedUser = nullptr;
GXUser::RequestServices gRequestServices;

constexpr const char* kPaymentDoneNotification = "NeedRefresDisplayhUserDataNOtification";

// The C rule for leading decimal digits (this answer sends the currencies as strings): "120abc"
// reads 120, "abc" 0; figures beyond the range of int stop at its ends.
int leadingNumber(const JsonValue& value) {
    long number = std::strtol(value.getString().c_str(), nullptr, 10);
    return int(std::clamp<long>(number, INT_MIN, INT_MAX));
}

// A war timer's step: a negative timer settles at 0, any other counts down by one second (so
// a timer at 0 reads -1 for one second before it settles).
int countDown(int seconds) { return seconds < 0 ? 0 : seconds - 1; }

}  // namespace

GXUser* GXUser::sharedInstance() {
    if (!gSharedUser) {
        auto* user = new GXUser();
        if (!user->init()) {
            user->release();
            return nullptr;
        }
        gSharedUser = user;  // keeps the creation reference for the life of the process
    }
    // Registered on every call (the centre keeps one registration), so the user hears of a
    // completed purchase even after a test or a reset forgot every observer.
    auto& notifications = engine::NotificationCenter::shared();
    if (!notifications.hasObserver(gSharedUser, kPaymentDoneNotification)) {
        GXUser* user = gSharedUser;
        notifications.addObserver(user, kPaymentDoneNotification, [user](engine::Ref*) { user->updateUserInfo(); });
    }
    return gSharedUser;
}

void GXUser::purgeSharedInstance() {
    if (GXUser* user = std::exchange(gSharedUser, nullptr)) user->release();
}

bool GXUser::init() {
    if (!User::init()) return false;
    setwbb_ap_max(kDefaultWorldBossPointMax);
    setwbb_ap_return_time(kDefaultWorldBossPointSeconds);
    return true;
}

// The main scene schedules the clock on the instance; a purged instance must not be called.
GXUser::~GXUser() {
    engine::Director::getInstance()->getScheduler().unscheduleAllForTarget(this);
    engine::NotificationCenter::shared().removeAllObservers(this);
}

void GXUser::loadSoundSwitches() {
    engine::UserDefault& settings = engine::UserDefault::shared();
    effectOff = settings.getBoolForKey("effectOff");
    backGroundMusicOff = settings.getBoolForKey("backGroundMusicOff");
}

void GXUser::updateApValueSchele(float) {
    if (getActionPointRemain() >= kActionPointSeconds) {
        setActionPointRemain(0);
        setActionPointValue(std::min(getActionPointValue() + 1, kActionPointCeiling));
    }
    setActionPointRemain(getActionPointRemain() + 1);

    if (getwbb_ap_remain() >= getwbb_ap_return_time()) {
        setwbb_ap_remain(0);
        setwbb_ap_value(std::min(getwbb_ap_value() + 1, getwbb_ap_max()));
    }
    setwbb_ap_remain(getwbb_ap_remain() + 1);

    setStarWarTime(countDown(getStarWarTime()));
    setcoldTime(countDown(getcoldTime()));
}

void GXUser::addAwardCard(engine::Array* cards) {
    if (!cards || cards->count() == 0) return;
    if (!AwardCard_ || AwardCard_->count() == 0) {
        setAwardCard(cards);
        return;
    }
    engine::Array* joined = engine::Array::createWithArray(AwardCard_.get());
    joined->addObjectsFromArray(cards);
    setAwardCard(joined);
}

engine::RefPtr<engine::Array> GXUser::takeAwardCard() {
    return std::move(AwardCard_);  // leaves the store empty
}

namespace {
unsigned gSessionGeneration = 0;
}

unsigned GXUser::sessionGeneration() { return gSessionGeneration; }

void GXUser::reset() {
    ++gSessionGeneration;
    setNoGuide(0);
    setBBS(0);
    setcoldTime(0);
    setdialogAward(0);
    setspeedFightShow(0);
    setspeedFight(0);
    setskipFightShow(0);
    setskipFight(0);
    setabFightModel(0);
    setdataVersion(0);
    setStarWarTime(0);
    setsw_type(0);
    setpart2TimesMax(0);
    setwbb_ap_return_time(kDefaultWorldBossPointSeconds);
    setwbb_ap_max(kDefaultWorldBossPointMax);

    setsocket_host(nullptr);
    setgxSystem(nullptr);
    setwbb_info(nullptr);
    setloginKey(nullptr);
    setbbsUrl(nullptr);
    setTeams(nullptr);
    setToken(nullptr);
    setPart2Times(nullptr);
    setAwardCard(nullptr);
    setLevelUp(nullptr);
    setArenaData(nullptr);
    setHostName(nullptr);
    setAccount(nullptr);
    setspeedFightMsg(nullptr);
    setskipFightMsg(nullptr);
    setServer(nullptr);
    updateUserInfoHttpRequest = nullptr;
    userLogoutHttpRequest = nullptr;
}

void GXUser::setRequestServices(RequestServices services) { gRequestServices = std::move(services); }

void GXUser::updateUserInfo() {
    if (!gRequestServices.send) {
        engine::logAt(engine::LogLevel::Warning, "user: no request services; role/getpayinfo not sent");
        return;
    }
    updateUserInfoHttpRequest = gRequestServices.send("role/getpayinfo");
}

void GXUser::logout() {
    if (!gRequestServices.send) {
        engine::logAt(engine::LogLevel::Warning, "user: no request services; logout not sent");
        return;
    }
    // A second tap while the first logout is out would reset and leave twice.
    if (userLogoutHttpRequest) {
        engine::log("user: a logout is already out");
        return;
    }
    userLogoutHttpRequest = gRequestServices.send("logout");
}

void GXUser::requestFinish(engine::HttpClient*, engine::HttpResponse* response) {
    engine::HttpRequest* request = response->getRequest();
    if (!response->isSucceeded()) {
        // A logout that did not get through says so, and the player may try again.
        if (request && request == userLogoutHttpRequest.get()) {
            userLogoutHttpRequest = nullptr;
            if (gRequestServices.showAlert) gRequestServices.showAlert("注销失败，请检查网络连接");
        }
        return;  // no data: the other handles stay
    }
    if (request == updateUserInfoHttpRequest.get()) {
        engine::log("request == updateUserInfoHttpRequest");
        payInfoArrived(response->getResponseData());
        updateUserInfoHttpRequest = nullptr;
    } else if (request == userLogoutHttpRequest.get()) {
        engine::log("request == userLogoutHttpRequest");
        // Cleared first: a successful logout resets the user and starts the sign-in again.
        engine::RefPtr<engine::HttpRequest> answered = std::move(userLogoutHttpRequest);
        logoutAnswered(response->getResponseData());
    }
}

void GXUser::payInfoArrived(const std::string& body) {
    const JsonValue value = JsonValue::parse(body);
    auto& notifications = engine::NotificationCenter::shared();
    if (value.has("userdata")) {
        const JsonValue userdata = value["userdata"];
        if (userdata.has("v_money2")) setVMoney2(leadingNumber(userdata["v_money2"]));
        if (userdata.has("vip")) setVIP(userdata["vip"].getInt());
        if (userdata.has("v_money1")) setVMoney1(leadingNumber(userdata["v_money1"]));
        auto* info = engine::Dictionary::create();
        info->setObject(engine::String::create(std::to_string(getVMoney2())), "v_money2");
        info->setObject(engine::String::create(std::to_string(getVIP())), "vip");
        notifications.postNotification("NeedRefresDisplayhUserInfoNOtification", info);
    }
    // Only an answer that carries the VIP progress announces it: an expired or failed answer
    // would otherwise blank the recharge screen's banner.
    if (!value.has("next_vip")) return;
    auto* product = engine::Dictionary::create();
    product->setObject(engine::String::create(value["next_vip_info"].getString()), "vipinfo");
    product->setObject(engine::Integer::create(value["next_vip"].getInt()), "vipLelve");
    notifications.postNotification("In_app_get_product_success", product);
}

void GXUser::logoutAnswered(const std::string& body) {
    const JsonValue value = JsonValue::parse(body);
    if (value["ok"].getInt() == 1) {
        if (gRequestServices.logoutSucceed) gRequestServices.logoutSucceed();
    } else if (gRequestServices.showAlert) {
        gRequestServices.showAlert("注销失败，请检查网络连接");
    }
}
