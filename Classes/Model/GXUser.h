#pragma once
// The signed-in player's state: the player record plus what the sign-in, the line-up and the
// server's switches add. One instance lives for the whole process; every screen reads it and
// the answers of the server (through ModelDataTool) write it.

#include <functional>
#include <string>

#include "Model/Athletics.h"
#include "Model/Level.h"
#include "Model/ModelProperty.h"
#include "Model/Server.h"
#include "Model/User.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Values.h"
#include "engine/network/HttpRequest.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class GXUser : public User {
public:
    // The client's own ceiling of ordinary action points (the server's MaxActionpoint is only
    // stored), and the seconds one point takes to come back.
    static constexpr int kActionPointCeiling = 120;
    static constexpr int kActionPointSeconds = 300;
    // Defaults of the world-boss points until the server sends its own.
    static constexpr int kDefaultWorldBossPointMax = 50;
    static constexpr int kDefaultWorldBossPointSeconds = 12;

    static GXUser* sharedInstance();
    static GXUser* create() = delete;  // there is one instance: sharedInstance()
    // Drops the instance (tests, process end); the next sharedInstance() builds a new one.
    static void purgeSharedInstance();

    GX_PROPERTY_RETAIN(engine::String, HostName)  // every request goes to "http://%s/%s"
    GX_PROPERTY(int, NoGuide)                     // non-zero: skip the tutorial
    GX_PROPERTY(int, BBS)
    GX_PROPERTY_RETAIN(engine::String, bbsUrl)
    // Today's entries per dungeon: the dungeon id in decimal -> engine::Integer.
    GX_PROPERTY_RETAIN(engine::Dictionary, Part2Times)
    GX_PROPERTY_RETAIN(engine::Array, Teams)  // of Team, in line-up order
    GX_PROPERTY_RETAIN(engine::String, Token)
    // Of Equip: cards awarded and not yet presented (see addAwardCard and takeAwardCard).
    GX_PROPERTY_RETAIN(engine::Array, AwardCard)
    GX_PROPERTY_RETAIN(Athletics, ArenaData)
    GX_PROPERTY_RETAIN(LevelUp, LevelUp)  // the last level-up, shown after a fight
    GX_PROPERTY_RETAIN(engine::String, Account)
    GX_PROPERTY_RETAIN(Server, Server)
    GX_PROPERTY(int, dialogAward)  // non-zero: an award dialog is due after the next fight
    GX_PROPERTY(int, speedFightShow)
    GX_PROPERTY(int, speedFight)
    GX_PROPERTY_RETAIN(engine::String, speedFightMsg)
    GX_PROPERTY(int, skipFightShow)
    GX_PROPERTY(int, skipFight)
    GX_PROPERTY(int, abFightModel)
    GX_PROPERTY_RETAIN(engine::String, skipFightMsg)
    GX_PROPERTY_RETAIN(engine::String, swInfo)
    GX_PROPERTY(int, dataVersion)
    GX_PROPERTY(int, wbb_ap_value)   // world-boss action points
    GX_PROPERTY(int, wbb_ap_remain)  // seconds towards the next world-boss point
    GX_PROPERTY(int, wbb_ap_max)
    GX_PROPERTY(int, wbb_ap_return_time)  // seconds per world-boss point
    GX_PROPERTY(int, part2TimesMax)
    GX_PROPERTY(int, StarWarTime)  // seconds to the next phase change of the war events
    GX_PROPERTY(int, coldTime)     // cool-down seconds of the war events
    GX_PROPERTY_RETAIN(engine::String, loginKey)
    GX_PROPERTY_RETAIN(engine::String, socket_host)
    GX_PROPERTY(int, socket_port)
    GX_PROPERTY(int, sw_enable)
    GX_PROPERTY(int, sw_type)  // 1: the war entry opens the constellation war, else the sanctuary contest
    GX_PROPERTY_RETAIN(engine::String, wbb_info)
    GX_PROPERTY_RETAIN(GXSystem, gxSystem)

public:
    // The sound switches, loaded from the stored settings of the same names at start-up and on
    // return to the foreground, and toggled by the settings screen.
    bool effectOff = false;
    bool backGroundMusicOff = false;
    void loadSoundSwitches();

    // The one-second client clock, scheduled by the main scene
    // (scheduler.schedule(&GXUser::updateApValueSchele, user, 1.0f)): brings back action points
    // and world-boss points between server updates and counts the war timers down.
    void updateApValueSchele(float dt = 1.0f);

    // Logout: forgets the sign-in, the line-up and the server's switches. The player's own
    // figures, the broadcasts, the world-boss points and the war caption stay until the next
    // login's user data overwrites them.
    void reset();
    // The sign-in session requests belong to: a reset starts a new one, and answers to requests
    // of an earlier session are dropped by the request cycle. Kept across purges of the
    // instance, so that a number is never reused within the process.
    static unsigned sessionGeneration();

    // Awarded cards are handed over once. The envelope adds the cards of each answer to those
    // still waiting, so a screen that receives cards and shows none leaves them for the next
    // screen that presents cards; that screen takes them, which empties the store in the same
    // step, and an answer arriving during the presentation starts a new store. The waiting
    // array itself is never changed: a presentation may still be showing it.
    void addAwardCard(engine::Array* cards);
    // The waiting cards (none when there are none), forgotten by the store.
    engine::RefPtr<engine::Array> takeAwardCard();

    // The user's own two requests: the pay information after a purchase ("role/getpayinfo",
    // also sent when "NeedRefresDisplayhUserDataNOtification" is posted) and logout ("logout").
    // How they travel and how their outcome is shown belong to the layers above the model,
    // which install these services at launch; without them the requests are logged and dropped.
    struct RequestServices {
        // Sends the path with no parameters to this user's requestFinish; the request or nullptr.
        std::function<engine::HttpRequest*(const std::string& path)> send;
        // A message with a "确定" button on the running scene.
        std::function<void(const std::string& message)> showAlert;
        // The server accepted the logout: forget the sign-in and start it again.
        std::function<void()> logoutSucceed;
    };
    static void setRequestServices(RequestServices services);

    void updateUserInfo();
    void logout();
    // The answer to either request (a failed transfer is ignored and its handle stays).
    void requestFinish(engine::HttpClient* client, engine::HttpResponse* response);
    engine::HttpRequest* getUpdateUserInfoHttpRequest() const { return updateUserInfoHttpRequest.get(); }
    engine::HttpRequest* getUserLogoutHttpRequest() const { return userLogoutHttpRequest.get(); }

protected:
    bool init();

    GXUser() = default;
    ~GXUser() override;

private:
    void payInfoArrived(const std::string& body);
    void logoutAnswered(const std::string& body);

    engine::RefPtr<engine::HttpRequest> updateUserInfoHttpRequest;
    engine::RefPtr<engine::HttpRequest> userLogoutHttpRequest;
};
