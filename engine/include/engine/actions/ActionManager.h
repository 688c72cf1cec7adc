#pragma once
// Runs the actions of every node, once per frame, after the timers.
//
// The manager holds its actions but not their nodes: a node stops its actions when it is
// destroyed, so an action never touches a node that has gone. An action may remove or destroy
// its own node while it steps (remove-self, callbacks): it is stopped then and released after
// the frame's actions ran.
//
// An action started before a frame advances by that frame's whole dt; one started during a
// frame (from a timer, a callback or another action) starts at the end of that frame: it shows
// its start state then and advances from the next frame on. Actions of a paused node (off stage)
// keep their progress and continue when it resumes.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the node. An action object runs on one node at a time: adding one
    // that is running elsewhere stops it there first, and adding a finished or stopped one
    // starts it again from the beginning.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    size_t numberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    // Marks the start of a frame: actions added from now on start at the frame's end.
    void beginFrame() { ++frame_; }
    // Steps every running action of every unpaused node by dt.
    void update(float dt);

private:
    struct Running {
        RefPtr<Action> action;  // null once removed; slots are compacted after the frame
        uint64_t addedInFrame = 0;
    };
    struct Target {
        Node* node = nullptr;
        bool paused = false;
        std::vector<Running> actions;
        size_t live() const;
    };

    Target* find(const Node* target) const;
    void bury(RefPtr<Action> action);
    void compact();

    std::unordered_map<const Node*, std::unique_ptr<Target>> targets_;
    std::vector<Target*> order_;  // targets in order of their first action
    std::vector<RefPtr<Action>> graveyard_;  // removed during the frame, released after it
    uint64_t frame_ = 0;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace engine
