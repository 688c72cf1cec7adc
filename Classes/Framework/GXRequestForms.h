#pragma once
// Bodies that every client sends the same way, whichever screen sends them.

#include <string>

class GXRequestForms {
public:
    // The first contact with the entry server: the device id signed with the build's salt,
    // the client version, the platform key and the channel, then the platform key once more
    // (the entry server reads the first copy). No token. Values are inserted as the host and
    // the channel file give them.
    static std::string initBody(const std::string& udid, const std::string& pfid, const std::string& channel);
    // "<entry server>/init".
    static std::string initUrl();
};
