#include "HubEndpoints.h"

#include "GameServer.h"

// Another player as the floating card shows them: the record and their line-up. The envelope
// still carries the asking player's own figures and line-up.
GameAnswer userInfo(GameRequest& request)
{
    const Player* shown = request.world.find(request.form.integer("uid"));
    if (!shown) return {{{"ok", 0}, {"msg", "该玩家不存在"}}};
    request.lockToRead(*shown);
    const World& world = request.world;
    const OwnedCard* lead = shown->card(shown->lineup[0].heroBid);
    const auto power = world.lineupPower(*shown);
    GameAnswer answer;
    answer.body = {
        {"ok", 1},
        {"user_info",
         {{"uid", shown->uid},
          {"nickname", shown->nickname},
          {"face", lead ? lead->cid : shown->sign},
          {"sort", lead ? lead->sort : Catalogue::kGoldSort},
          {"star", lead ? lead->star : 1},
          {"v_level", shown->level},
          {"vip", shown->vip},
          {"atk_min", power.atkMin},
          {"atk_max", power.atkMax},
          // The world keeps no ranking yet: every player reads as unranked.
          {"no", 0},
          {"no_sort", 0},
          {"info", ""}}},
        {"team_list", views::team(world, *shown)},
    };
    return answer;
}

void addHubEndpoints(GameServer& server)
{
    server.add("main/userinfo", GameServer::Access::Session, GameServer::Envelope::Full, userInfo);
}
