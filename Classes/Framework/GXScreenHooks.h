#pragma once
// Screens of the layers above the framework that the framework itself opens: the welcome
// screen (at launch, after a forced re-login, after logout), the recharge screen (the
// "去充值" button of a not-enough-currency alert) and the segment lists' default cell (the
// stage screen's task cell). The launch sequence registers them all (Launch/GXGameScreens);
// until one is registered the framework says so in the log (or uses a plain cell) and
// carries on.

#include <functional>

namespace engine {
class Node;
class TableViewCell;
}

class GXScreenHooks {
public:
    using ScreenFactory = std::function<engine::Node*()>;
    using Action = std::function<void()>;

    static void setWelcomeScreenFactory(ScreenFactory factory);
    // A new welcome screen, or nullptr (logged) while none is registered.
    static engine::Node* createWelcomeScreen();

    using CellFactory = std::function<engine::TableViewCell*(float width)>;
    static void setSegmentCellFactory(CellFactory factory);
    // A new default cell of that width, or nullptr while none is registered.
    static engine::TableViewCell* createSegmentCell(float width);

    static void setRechargeOpener(Action open);
    static void openRecharge();

    // Starts the sign-in again: a new root scene holding a new welcome screen (tag 10) replaces
    // the whole scene stack.
    static void returnToWelcome();

    // Tests: forgets every registration.
    static void reset();
};
