#pragma once
// The row or card each outstanding request of a screen acts on: a mission's MId, a message's
// MID, an award's AwardId, a card's bid.
//
// A target is remembered only when its request is actually sent. The in-flight registry
// refuses a second request to a URL that is still outstanding, and a tap refused that way must
// not move the target of the request that is out. The answer reads its own target back and
// acts on the row with that id, wherever the row stands by then, never on an index remembered
// at tap time.
//
// Every screen has one through its base layer (GXBaseLayer::postURLForTarget and
// GXBaseLayer::answerTarget):
//
//   void GXMissionLayer::collect(Mission* mission) {
//       // Nothing is sent and nothing remembered while the first collect is still out.
//       postURLForTarget("mission/collect", "id=" + std::to_string(mission->getMId()), mission->getMId());
//   }
//   void GXMissionLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
//       if (std::optional<int> id = answerTarget()) {
//           size_t row = GXRequestTargets::indexOfId(missions, *id, &Mission::getMId);
//           if (row != engine::Array::npos) missions->removeObjectAtIndex(row);
//       }
//   }
//
// A target lives from the send until its answer has been handled (netJsonDataProcess or
// processNetStateWith). A failed transfer keeps it for the "重新连接" retry, which resends the
// same request for the same target; while that retry is out (the registry does not know it)
// no other request to the URL goes out, and a later send without a retry replaces it.

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "engine/base/Array.h"

class GXRequestTargets {
public:
    void remember(const std::string& url, int targetId) { byUrl_[url] = {targetId, false}; }
    // The retry of a failed transfer to the URL went out, or its transfer failed again.
    void setResending(const std::string& url, bool resending);
    // A retry for a remembered target is out.
    bool isResending(const std::string& url) const;
    // The target of the request to the URL, forgotten; none for a request sent without one.
    std::optional<int> take(const std::string& url);

    // The index of the first row of the record kind whose id is targetId, or npos.
    template <class Record>
    static size_t indexOfId(const engine::Array* rows, int targetId, int (Record::*getId)() const) {
        if (!rows) return engine::Array::npos;
        for (size_t i = 0; i < rows->count(); ++i) {
            auto* row = dynamic_cast<Record*>(rows->objectAtIndex(i));
            if (row && (row->*getId)() == targetId) return i;
        }
        return engine::Array::npos;
    }

private:
    struct Target {
        int id;
        bool resending;
    };
    std::map<std::string, Target> byUrl_;
};
