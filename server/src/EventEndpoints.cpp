#include "EventEndpoints.h"

#include "EventEngine.h"
#include "GameServer.h"

namespace {

// "wbb/index": the boss lobby's state. The player watches the boss from now on, so its socket
// gets the boss's pushes. The attack and the purchase of action points come with the world
// boss's own paths.
GameAnswer bossIndex(EventEngine& events, GameRequest& request)
{
    events.watch(request.player->uid, BossEvent::kTopic);
    return {{{"ok", 1}, {"data", events.boss().indexData(request.player->uid)}}};
}

}  // namespace

void addEventEndpoints(GameServer& server, EventEngine& events)
{
    server.add(BossEvent::kTopic, GameServer::Access::Session, GameServer::Envelope::Full,
               [&events](GameRequest& request) { return bossIndex(events, request); });
}
