/*
 * Wires the user state's requests to the framework through one bundle of callbacks that lives as
 * long as the program. Both install and setLogoutSucceed edit that same bundle and then hand it to
 * GXUser again, so a logout action chosen earlier survives later changes.
 */
#include "Framework/GXUserRequests.h"

#include "Framework/GXAlertLayer.h"
#include "Framework/GXScene.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXTools.h"
#include "Model/GXUser.h"
#include "engine/core/Director.h"

namespace {

GXUser::RequestServices& installed() {
    static GXUser::RequestServices services;
    return services;
}

}  // namespace

void GXUserRequests::install() {
    GXUser::RequestServices& services = installed();
    services.send = [](const std::string& path) {
        GXUser* user = GXUser::sharedInstance();
        return GXTools::createHttpRequest(path, "", engine::HttpRequest::Type::Post, user, &GXUser::requestFinish);
    };
    services.showAlert = [](const std::string& message) {
        engine::Node* host = GXScene::runningScene();
        // With no game scene running, the alert goes on whatever scene the director reports.
        if (!host) host = engine::Director::getInstance()->getRunningScene();
        GXAlertLayer::showInLayer(host, message);
    };
    // Filled only when unset, so a repeated install keeps the action given to setLogoutSucceed.
    if (!services.logoutSucceed) services.logoutSucceed = &GXUserRequests::returnToWelcomeAfterLogout;
    GXUser::setRequestServices(services);
}

void GXUserRequests::setLogoutSucceed(std::function<void()> logoutSucceed) {
    // An empty function restores the default, so the stored action can be called either way.
    installed().logoutSucceed = logoutSucceed ? std::move(logoutSucceed) : &GXUserRequests::returnToWelcomeAfterLogout;
    GXUser::setRequestServices(installed());
}

void GXUserRequests::returnToWelcomeAfterLogout() {
    // Reset comes first, so the welcome screen opens after the sign-in is forgotten.
    GXUser::sharedInstance()->reset();
    GXScreenHooks::returnToWelcome();
}
