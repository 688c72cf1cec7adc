/*
 * Keeps one target id and a retry mark for each URL in byUrl_; marking a URL that has no entry
 * does nothing and creates none.
 */
#include "Framework/GXRequestTargets.h"

void GXRequestTargets::setResending(const std::string& url, bool resending) {
    auto found = byUrl_.find(url);
    if (found != byUrl_.end()) found->second.resending = resending;
}

bool GXRequestTargets::isResending(const std::string& url) const {
    auto found = byUrl_.find(url);
    return found != byUrl_.end() && found->second.resending;
}

std::optional<int> GXRequestTargets::take(const std::string& url) {
    auto found = byUrl_.find(url);
    if (found == byUrl_.end()) return std::nullopt;
    const int targetId = found->second.id;
    // Erased as it is read, so a second take for the same URL gives nullopt.
    byUrl_.erase(found);
    return targetId;
}
