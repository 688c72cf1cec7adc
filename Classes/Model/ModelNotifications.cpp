#include "Model/ModelNotifications.h"

#include "engine/base/Log.h"

void postModelNotification(const char* name) {
    // Until the notification centre is in, the post is only logged.
    engine::logAt(engine::LogLevel::Debug, "notification %s", name);
}
