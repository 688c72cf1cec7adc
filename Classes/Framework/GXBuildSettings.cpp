/*
 * Holds one lazily created settings object behind a mutex. Its constructor layers the sources:
 * built-in values, then the JSON file, then environment variables, each overwriting only what it
 * supplies. File and environment values pass through the same setters that hosts call, so slash
 * trimming and the salt length check apply whatever the source.
 */
#include "Framework/GXBuildSettings.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace {

// Local play: the stand-in server listens here and signs with this salt.
constexpr const char* kLocalEntryServer = "http://127.0.0.1:8600";
constexpr const char* kLocalSignSalt = "gx-standin-salt1";
constexpr const char* kClientVersion = "1.5.0";
// The stand-in server's default store secret (its --store-secret).
constexpr const char* kLocalStoreSecret = "gx-standin-store-secret";
// Stand-in kits in the shapes the payment kits use: kind 1 a 12-digit id with a 16-digit hex
// key, kind 4 a 7-digit id with a 32-digit hex key.
constexpr const char* kLocalKit1Id = "300008000001";
constexpr const char* kLocalKit1Key = "0F1E2D3C4B5A6978";
constexpr const char* kLocalKit4Id = "2000001";
constexpr const char* kLocalKit4Key = "00112233445566778899AABBCCDDEEFF";

std::unique_ptr<GXBuildSettings>& instance() {
    static std::unique_ptr<GXBuildSettings> settings;
    return settings;
}

// The platform's threads read the payment kits too, so the first use may come from any thread.
std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty text counts as unset, so it cannot blank a value.
    return value && *value ? value : nullptr;
}

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

GXBuildSettings& GXBuildSettings::shared() {
    std::lock_guard lock(instanceMutex());
    // The constructor runs while the lock is held, and std::mutex is not recursive: nothing it
    // calls may use shared(), or the thread would block on itself.
    if (!instance()) instance().reset(new GXBuildSettings());
    return *instance();
}

// Destroys the previous object, so references taken from shared() or its getters before this call
// must not be used afterwards.
void GXBuildSettings::reload() {
    std::lock_guard lock(instanceMutex());
    instance().reset(new GXBuildSettings());
}

GXBuildSettings::GXBuildSettings()
    : entryServer_(kLocalEntryServer),
      signSalt_(kLocalSignSalt),
      clientVersion_(kClientVersion),
      storeSecret_(kLocalStoreSecret) {
    paymentKits_[1] = {kLocalKit1Id, kLocalKit1Key};
    paymentKits_[4] = {kLocalKit4Id, kLocalKit4Key};
    // The result is not checked: with an unreadable file the built-in values stay and the
    // environment still applies.
    if (const char* file = environment("GX_SETTINGS_FILE")) loadFile(file);
    loadEnvironment();
}

void GXBuildSettings::loadEnvironment() {
    if (const char* entry = environment("GX_ENTRY_SERVER")) setEntryServer(entry);
    if (const char* salt = environment("GX_SIGN_SALT")) setSignSalt(salt);
    if (const char* secret = environment("GX_STORE_SECRET")) setStoreSecret(secret);
}

void GXBuildSettings::setEntryServer(const std::string& url) { entryServer_ = withoutTrailingSlash(url); }

bool GXBuildSettings::setSignSalt(const std::string& salt) {
    // Counts bytes, not characters, so a non-ASCII salt reaches 16 sooner than it looks.
    if (salt.size() != kSaltLength) {
        engine::logAt(engine::LogLevel::Error, "settings: the signing salt must be %zu characters (got %zu); kept the previous one",
                      kSaltLength, salt.size());
        return false;
    }
    signSalt_ = salt;
    return true;
}

GXPaymentKit GXBuildSettings::paymentKit(int kind) const {
    // Uses find because operator[] would insert an empty kit and is not available in a const
    // method.
    auto found = paymentKits_.find(kind);
    return found == paymentKits_.end() ? GXPaymentKit{} : found->second;
}

bool GXBuildSettings::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::logAt(engine::LogLevel::Error, "settings: cannot read %s", path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the check below catches it along with valid JSON of another type. Nothing has been
    // changed by then.
    nlohmann::json file = nlohmann::json::parse(text.str(), nullptr, false);
    if (!file.is_object()) {
        engine::logAt(engine::LogLevel::Error, "settings: %s is not a JSON object", path.c_str());
        return false;
    }
    // Gives null for a missing or non-string member, leaving that setting alone. The pointer
    // refers into the parsed document and is valid only while it lives.
    auto text_of = [&](const char* key) -> const std::string* {
        auto member = file.find(key);
        return member != file.end() && member->is_string() ? member->get_ptr<const std::string*>() : nullptr;
    };
    if (auto* entry = text_of("entry_server")) setEntryServer(*entry);
    if (auto* salt = text_of("sign_salt")) setSignSalt(*salt);
    if (auto* version = text_of("client_version")) setClientVersion(*version);
    if (auto* secret = text_of("store_secret")) setStoreSecret(*secret);
    auto kits = file.find("payment_kits");
    if (kits != file.end() && kits->is_object()) {
        for (auto& [kind, kit] : kits->items()) {
            if (!kit.is_object()) continue;
            int number = std::atoi(kind.c_str());
            // Starts from the current kit, so an entry for "4" with only "app_key" replaces that
            // key and keeps the id already set.
            GXPaymentKit entry = paymentKit(number);
            if (kit.contains("app_id") && kit["app_id"].is_string()) entry.appId = kit["app_id"];
            if (kit.contains("app_key") && kit["app_key"].is_string()) entry.appKey = kit["app_key"];
            setPaymentKit(number, entry);
        }
    }
    // Reached even when setSignSalt refused the file's salt: true means the file was parsed, not
    // that every value was taken.
    engine::log("settings: read %s", path.c_str());
    return true;
}

std::string GXBuildSettings::describe() const {
    return "entry=" + entryServer_ + " version=" + clientVersion_;
}
