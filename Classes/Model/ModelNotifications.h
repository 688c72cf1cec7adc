#pragma once
// Notifications the model posts (without object) through the engine's notification centre.

void postModelNotification(const char* name);
