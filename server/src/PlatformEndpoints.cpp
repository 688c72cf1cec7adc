// The stand-in platform's sign-in, served beside the game server: the desktop host asks here
// for the token that "login" and "login/createrole" then present.

#include "GameServer.h"

void GameServer::addPlatformEndpoints()
{
    add("platform/signin", Access::Open, Envelope::None, [this](GameRequest& request) -> GameAnswer {
        const auto signedIn = platform_.signIn(request.form.text("puid"), request.form.text("ltoken"));
        if (signedIn.token.empty()) return {{{"ok", 0}, {"msg", signedIn.refusal}}};
        return {{{"ok", 1}, {"ltoken", signedIn.token}}};
    });
}
