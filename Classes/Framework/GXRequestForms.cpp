/*
 * Assembles the first-contact request from the caller's ids and the build settings.
 */
#include "Framework/GXRequestForms.h"

#include "Framework/GXBuildSettings.h"
#include "Framework/GXEndpoints.h"
#include "Framework/GXTools.h"

std::string GXRequestForms::initBody(const std::string& udid, const std::string& pfid, const std::string& channel) {
    const std::string body = "udid=" + udid + "&sc=" + GXTools::getSc(udid) + "&ver=" +
                             GXBuildSettings::shared().getClientVersion() + "&pfid=" + pfid + "&channel=" + channel;
    // Repeats pfid after channel, the order GXPath::Init notes.
    return body + "&pfid=" + pfid;
}

// The stored base has no trailing slash, so exactly one is added.
std::string GXRequestForms::initUrl() { return GXBuildSettings::shared().getEntryServer() + "/" + GXPath::Init; }
