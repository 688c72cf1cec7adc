#include "GameLaunch.h"

#include <memory>

#include "Framework/GXBuildSettings.h"
#include "Framework/GXScene.h"
#include "Launch/GXAppDelegate.h"
#include "Platform/GXDesktopNavite.h"
#include "Platform/GXNavite.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlAudio.h"
#include "engine/network/HttpClient.h"

namespace desktop {

namespace {

// Minimising and restoring the window are the phone's background and foreground.
class GameLifecycle final : public AppLifecycle {
public:
    void didEnterBackground() override { GXAppDelegate::shared().applicationDidEnterBackground(); }
    void willEnterForeground() override { GXAppDelegate::shared().applicationWillEnterForeground(); }
};

}  // namespace

int runGame(DesktopHost& host, const ClientOptions& options) {
    if (!options.entry.empty()) GXBuildSettings::shared().setEntryServer(options.entry);

    GXDesktopNavite::Options services;
    services.account = options.account;
    services.openLinks = options.openLinks;
    GXNavite::setHost(std::make_unique<GXDesktopNavite>(std::move(services)));

    // Headless runs (tests, scripts) stay silent; a window plays sound when a device is there.
    if (!options.headless) engine::AudioEngine::setShared(engine::createSdlAudioEngine());

    GameLifecycle lifecycle;
    host.setLifecycle(&lifecycle);
    const int status = host.run([] {
        GXAppDelegate::shared().prepareLaunch();
        return GXAppDelegate::createFirstScene();
    });

    // Worker threads and the sound device go before the process does.
    engine::HttpClient::destroyShared();
    engine::AudioEngine::setShared(nullptr);
    return status;
}

}  // namespace desktop
