/*
 * Keeps the waiting receipts as one JSON array in the settings, each entry an object with "kind"
 * and "receipt". Both changes follow the same path: read the whole list, edit that copy, write it
 * all back and flush. Nothing is cached between calls, so the stored text is the only state.
 */
#include "Platform/GXPendingReceipts.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/support/UserDefault.h"

namespace {

void store(const std::vector<GXPendingReceipts::Receipt>& receipts) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& receipt : receipts) list.push_back({{"kind", receipt.kind}, {"receipt", receipt.encoded}});
    engine::UserDefault& settings = engine::UserDefault::shared();
    settings.setStringForKey(GXPendingReceipts::kSettingsKey, list.dump());
    settings.flush();
}

}  // namespace

std::vector<GXPendingReceipts::Receipt> GXPendingReceipts::all() {
    // With exceptions turned off, malformed text gives a discarded value, which fails the array
    // test and reads as no receipts.
    const auto list = nlohmann::json::parse(engine::UserDefault::shared().getStringForKey(kSettingsKey), nullptr, false);
    std::vector<Receipt> receipts;
    if (!list.is_array()) return receipts;
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("receipt") || !entry["receipt"].is_string()) continue;
        // A missing or non-integer kind becomes 0, so the receipt itself is not lost.
        const int kind = entry.contains("kind") && entry["kind"].is_number_integer() ? entry["kind"].get<int>() : 0;
        receipts.push_back({kind, entry["receipt"].get<std::string>()});
    }
    return receipts;
}

void GXPendingReceipts::add(int kind, const std::string& encoded) {
    auto receipts = all();
    // The encoded text alone identifies a receipt: adding it again under another kind keeps the
    // first kind.
    const bool kept = std::any_of(receipts.begin(), receipts.end(), [&](const Receipt& r) { return r.encoded == encoded; });
    if (kept) return;
    receipts.push_back({kind, encoded});
    store(receipts);
}

void GXPendingReceipts::remove(const std::string& encoded) {
    auto receipts = all();
    const auto found = std::find_if(receipts.begin(), receipts.end(), [&](const Receipt& r) { return r.encoded == encoded; });
    if (found == receipts.end()) return;
    receipts.erase(found);
    store(receipts);
}
