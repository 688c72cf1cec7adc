#pragma once
// The build settings of the client, in one place: the entry server's address, the salt that
// signs the first contact, the client version, the payment kits' application ids and keys and
// the secret the desktop's simulated store signs its receipts with (shared with gxserver).
//
// The values built in are those for local play against the stand-in server. Anything can be
// changed without recompiling, later sources winning:
//   1. a JSON file named by the environment variable GX_SETTINGS_FILE:
//        {"entry_server": "http://10.0.0.5:8600", "sign_salt": "...16 characters...",
//         "client_version": "1.5.0", "store_secret": "...",
//         "payment_kits": {"1": {"app_id": "...", "app_key": "..."}, "4": {...}}}
//      (every member optional);
//   2. the environment variables GX_ENTRY_SERVER, GX_SIGN_SALT and GX_STORE_SECRET;
//   3. what the host sets at start (the desktop host's --entry flag).
// A salt that is not 16 characters long is refused (logged, the previous salt stays): the
// entry server would refuse every first contact signed with it. The salt, the store secret and
// the payment keys are secrets: they never appear in the log, and describe() leaves them out.

#include <map>
#include <string>

struct GXPaymentKit {
    std::string appId;
    std::string appKey;
};

class GXBuildSettings {
public:
    static constexpr size_t kSaltLength = 16;

    // Loaded on first use (built-in values, then the file, then the environment).
    static GXBuildSettings& shared();
    // Tests: back to the built-in values, then the file and the environment again.
    static void reload();

    // Base URL of the entry server, without a trailing "/" ("http://127.0.0.1:8600").
    const std::string& getEntryServer() const { return entryServer_; }
    void setEntryServer(const std::string& url);
    const std::string& getSignSalt() const { return signSalt_; }
    // False (logged, nothing changed) when the salt is not 16 characters long.
    bool setSignSalt(const std::string& salt);
    const std::string& getClientVersion() const { return clientVersion_; }
    void setClientVersion(const std::string& version) { clientVersion_ = version; }

    const std::string& getStoreSecret() const { return storeSecret_; }
    void setStoreSecret(const std::string& secret) { storeSecret_ = secret; }

    // The kit of a payment kind; kinds without one get empty texts.
    GXPaymentKit paymentKit(int kind) const;
    void setPaymentKit(int kind, GXPaymentKit kit) { paymentKits_[kind] = std::move(kit); }

    // Reads a settings file (see above); false (logged) when it is missing or not valid.
    bool loadFile(const std::string& path);
    // The values that are not secret, for a start-up log line.
    std::string describe() const;

private:
    GXBuildSettings();
    void loadEnvironment();

    std::string entryServer_;
    std::string signSalt_;
    std::string clientVersion_;
    std::string storeSecret_;
    std::map<int, GXPaymentKit> paymentKits_;
};
