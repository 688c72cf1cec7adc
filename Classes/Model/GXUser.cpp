#include "Model/GXUser.h"

#include <algorithm>
#include <utility>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/support/UserDefault.h"

namespace {

GXUser* gSharedUser = nullptr;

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
GXUser::~GXUser() { engine::Director::getInstance()->getScheduler().unscheduleAllForTarget(this); }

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

void GXUser::reset() {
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
}
