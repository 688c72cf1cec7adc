#pragma once
// The desktop player's identity: the device id and the token of the last platform sign-in, in
// a small file of their own ("gx_identity.json" in the writable directory), apart from the
// stored settings, so that a damaged settings store (moved aside and started anew) does not
// take the player with it. The file is replaced whole: written to a temporary file, synced,
// then renamed over the old one, so a crash leaves the old identity or the new one, never half
// of either. Only the owner may read it (mode 0600): the token signs the account in.

#include <optional>
#include <string>

struct GXDesktopIdentity {
    std::string deviceId;
    std::string platformToken;  // empty before the first sign-in

    static constexpr const char* kFileName = "gx_identity.json";

    // The identity stored at this path; nothing when there is no file or it cannot be read.
    static std::optional<GXDesktopIdentity> read(const std::string& path);
    // Replaces the file atomically; false (and logged) when it could not be written.
    bool write(const std::string& path) const;
    // kFileName in the engine's writable directory.
    static std::string defaultPath();
};
