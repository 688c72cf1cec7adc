#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Assert.h"
#include "engine/core/Node.h"

namespace engine {

size_t ActionManager::Target::live() const {
    return std::count_if(actions.begin(), actions.end(), [](const Running& r) { return r.action != nullptr; });
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() = default;

ActionManager::Target* ActionManager::find(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second.get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    GX_ASSERT(action && target, "an action needs a node");
    RefPtr<Action> keep(action);
    if (action->getTarget()) removeAction(action);  // running elsewhere (or here): restart it
    auto& slot = targets_[target];
    if (!slot) {
        slot = std::make_unique<Target>();
        slot->node = target;
        slot->paused = paused;
        order_.push_back(slot.get());
    } else if (slot->live() == 0) {
        slot->paused = paused;  // left over from a node whose address is reused
    }
    slot->actions.push_back({keep, frame_});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Target* entry = find(action->getTarget());
    if (!entry) return;
    for (auto& running : entry->actions) {
        if (running.action.get() == action) {
            RefPtr<Action> removed = std::move(running.action);
            running.action = nullptr;
            dirty_ = true;
            removed->stop();
            bury(std::move(removed));
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Target* entry = find(target);
    if (!entry) return;
    // Slots are emptied first, so that whatever the stops lead to finds this node without actions.
    std::vector<RefPtr<Action>> stopped;
    for (auto& running : entry->actions) {
        if (running.action) stopped.push_back(std::move(running.action));
        running.action = nullptr;
    }
    dirty_ = true;
    for (auto& action : stopped) {
        action->stop();
        bury(std::move(action));
    }
}

void ActionManager::bury(RefPtr<Action> action) {
    // An action removed while the frame runs may be the one that is stepping (a callback that
    // stops its own node's actions): it lives until the frame's actions are done.
    if (updating_) graveyard_.push_back(std::move(action));
}

void ActionManager::removeAllActions() {
    std::vector<Node*> nodes;
    for (Target* entry : order_) nodes.push_back(entry->node);
    for (Node* node : nodes) removeAllActionsFromTarget(node);
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Target* entry = find(target)) {
        for (const auto& running : entry->actions) {
            if (running.action && running.action->getTag() == tag) return running.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Target* entry = find(target);
    return entry ? entry->live() : 0;
}

size_t ActionManager::numberOfRunningActions() const {
    size_t total = 0;
    for (const Target* entry : order_) total += entry->live();
    return total;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Target* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Target* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Target* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    GX_ASSERT(!updating_, "the action manager does not run inside its own frame");
    updating_ = true;
    // Indices, not iterators: actions may add nodes and actions as they run. Nothing below
    // touches a node after its action stepped: the step may have destroyed it (remove-self),
    // in which case its actions were stopped and buried, and its slots are empty.
    for (size_t t = 0; t < order_.size(); ++t) {
        Target& entry = *order_[t];
        for (size_t i = 0; i < entry.actions.size() && !entry.paused; ++i) {
            Action* action = entry.actions[i].action.get();
            if (!action) continue;
            action->step(entry.actions[i].addedInFrame == frame_ ? 0.0f : dt);
            // The slot is looked up again: the step may have added actions (moving the vector)
            // or removed this one.
            Running& slot = entry.actions[i];
            if (slot.action.get() == action && action->isDone()) {
                RefPtr<Action> finished = std::move(slot.action);
                dirty_ = true;
                action->stop();
            }
        }
    }
    updating_ = false;
    graveyard_.clear();
    if (dirty_) compact();
}

void ActionManager::compact() {
    dirty_ = false;
    for (Target* entry : order_) {
        std::erase_if(entry->actions, [](const Running& r) { return r.action == nullptr; });
    }
    std::erase_if(order_, [](const Target* entry) { return entry->actions.empty(); });
    for (auto it = targets_.begin(); it != targets_.end();) {
        it = it->second->actions.empty() ? targets_.erase(it) : std::next(it);
    }
}

}  // namespace engine
