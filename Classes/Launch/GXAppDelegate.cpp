/*
 * Prepares the engine and the game for the first scene, then stops and restarts frames and sound
 * as the application leaves and returns. The launch callback runs the preparation, builds the root
 * scene and hands it to the director; a host can call the same two steps itself. The sound
 * switches live in the shared user object and are loaded both at launch and on each return.
 */
#include "Launch/GXAppDelegate.h"

#include "Framework/GXBuildSettings.h"
#include "Framework/GXScene.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXUserRequests.h"
#include "Launch/GXGameScreens.h"
#include "Model/GXUser.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/support/FileUtils.h"
#include "engine/support/NotificationCenter.h"

GXAppDelegate& GXAppDelegate::shared() {
    static GXAppDelegate delegate;
    return delegate;
}

void GXAppDelegate::applyDesignResolution(engine::Size frame) {
    if (frame.width <= 0 || frame.height <= 0) {
        // A surface not sized yet: there is no aspect ratio to follow.
        engine::logAt(engine::LogLevel::Warning, "ignoring a frame of %gx%g", frame.width, frame.height);
        return;
    }
    auto* director = engine::Director::getInstance();
    director->setFrameSize(frame);
    const bool tall = frame.width == 640 && frame.height == 1136;
    const bool classic = frame.width == 640 && frame.height == 960;
    if (tall || classic) {
        director->setDesignResolutionSize(frame.width, frame.height, engine::ResolutionPolicy::ExactFit);
    } else {
        // The height is scaled by the same factor as the width, which keeps the frame's
        // proportions: 1280 × 1920 becomes 640 × 960.
        director->setDesignResolutionSize(kDesignWidth, frame.height * kDesignWidth / frame.width,
                                          engine::ResolutionPolicy::FixedWidth);
    }
}

void GXAppDelegate::prepareLaunch() {
    GXGameScreens::install();
    auto& files = engine::FileUtils::shared();
    files.addSearchPath(files.getWritablePath() + "resource/");

    auto* director = engine::Director::getInstance();
    // If the frame has no size yet, this changes nothing and the design size waits for a later
    // call with a real one.
    applyDesignResolution(director->getFrameSize());
    GXUser::sharedInstance()->loadSoundSwitches();
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    engine::HttpClient& http = engine::HttpClient::shared();
    http.setConnectTimeout(kHttpConnectTimeout);
    http.setReadTimeout(kHttpReadTimeout);
    GXUserRequests::install();
    engine::log("launch: %s", GXBuildSettings::shared().describe().c_str());
}

GXScene* GXAppDelegate::createFirstScene() {
    GXScene* scene = GXScene::create();
    if (scene) {
        // Without a welcome screen the scene is still returned and can run; only a missing scene
        // makes the launch fail.
        if (engine::Node* welcome = GXScreenHooks::createWelcomeScreen()) scene->addChild(welcome);
    }
    return scene;
}

bool GXAppDelegate::applicationDidFinishLaunching() {
    prepareLaunch();
    GXScene* scene = createFirstScene();
    if (!scene) return false;
    engine::Director::getInstance()->runWithScene(scene);
    return true;
}

void GXAppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
}

void GXAppDelegate::applicationWillEnterForeground() {
    GXUser* user = GXUser::sharedInstance();
    // Loaded before the branches below, which decide between stopping and resuming by these two
    // switches.
    user->loadSoundSwitches();
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    if (user->effectOff) {
        audio.stopAllEffects();
    } else {
        audio.resumeAllEffects();
    }
    if (user->backGroundMusicOff) {
        audio.stopBackgroundMusic();
    } else {
        audio.resumeBackgroundMusic();
    }
    engine::Director::getInstance()->startAnimation();
    // Posted last, so observers find the sound settled and the frame loop started again.
    engine::NotificationCenter::shared().postNotification("ApplicationWillEnterForegroundNOtification");
}
