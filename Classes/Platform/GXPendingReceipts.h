#pragma once
// Receipts of finished purchases that the game server has not settled yet, kept in stored
// settings ("gx_pending_receipts") so that a purchase survives a lost answer, a logout and a
// restart: the player has paid for each. A receipt is added when the host hands it over and
// removed once the server has answered it for good (credited, or refused); the hub sends what
// is left again after the next sign-in. Receipts are kept as the bridge encoded them and are
// never written to the log. Main thread only.

#include <string>
#include <vector>

class GXPendingReceipts {
public:
    static constexpr const char* kSettingsKey = "gx_pending_receipts";

    struct Receipt {
        int kind = 0;
        std::string encoded;  // as sent in "receiptData"
    };

    // Adds a receipt (a receipt kept already is not added twice) and flushes.
    static void add(int kind, const std::string& encoded);
    // Forgets the receipt and flushes; nothing when it is not kept.
    static void remove(const std::string& encoded);
    // Oldest first.
    static std::vector<Receipt> all();
};
