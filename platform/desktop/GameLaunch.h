#pragma once
// Starts the game itself on the desktop: the entry server from the command line, the desktop's
// stand-in platform services, the shell's background/foreground handling, sound when there is a
// window, then the game's launch sequence (which installs the screens) as the first scene.

#include "ClientOptions.h"
#include "DesktopHost.h"

namespace desktop {

int runGame(DesktopHost& host, const ClientOptions& options);

}  // namespace desktop
