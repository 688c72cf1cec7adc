#pragma once
// The entry server: the first contact "init" (signature check, server list, system record with
// the resource packages, notice and follow-us texts) and the notice page.

#include <string>
#include <vector>

#include "TestControl.h"

struct EntrySettings {
    std::string salt;       // request-signing salt shared with the client
    int ok = 1;             // 1, 2, -1002 (optional update), -1003 or 0 (forced update)
    std::string message;    // "msg" of the answer
    std::string gameHost;   // "host:port" of this process's game server
    int dataVersion = 1;
    int affiche = 0;        // > 0: the client opens the notice page with this id
    std::vector<std::string> packages;  // resource packages listed by default
    std::string updateUrl;
};

class EntryServer {
public:
    EntryServer(EntrySettings settings, const TestControl* control);

    // The answer text for a POST body of "init".
    std::string init(const std::string& body) const;
    static std::string affichePage(int id);

    // The 8-character signature: characters 7..14 of the lower-case MD5 of text + salt.
    static std::string signature(const std::string& text, const std::string& salt);
    static constexpr int kBadSignature = -1;

private:
    EntrySettings settings_;
    const TestControl* control_;
};
