/*
 * Carries out a parsed script against the live engine, a few commands per frame. The host calls
 * advance with the game time; it passes the current command to run, whose Step says whether to go
 * on at once, stay on the command, or move on but wait for the next frame. Commands that look at
 * the screen go through findShown, and taps on a found node through tapUncovered. A failure is
 * recorded by fail in state_, which advance checks before it considers the step.
 */
#include "ScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneDump.h"
#include "engine/core/Transition.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/inspect/SceneQuery.h"
#include "engine/menu/Menu.h"
#include "engine/textinput/CursorTextField.h"
#include "engine/textinput/Ime.h"

namespace desktop {

using engine::Director;
using engine::Point;

namespace {

// %g drops trailing zeros: 10 becomes "10 s" and 2.5 becomes "2.5 s".
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

engine::Node* runningScene() { return Director::getInstance()->getRunningScene(); }

// The walk starts at the node itself, so a text field counts as inside itself, as do labels nested
// at any depth below it.
bool isInsideTextField(const engine::Node& node) {
    for (const engine::Node* at = &node; at; at = at->getParent())
        if (dynamic_cast<const engine::CursorTextField*>(at)) return true;
    return false;
}

// The topmost visible label showing the text that is not part of a text field.
engine::Node* findVisibleTextOutsideFields(engine::Node& root, const std::string& wanted) {
    engine::Node* found = nullptr;
    // Each match overwrites the one before, so the last node visited wins. The walk up the parents
    // comes last in the condition and runs only for visible nodes with the right text.
    engine::query::forEachNode(root, [&](engine::Node& node) {
        if (engine::query::shownText(node) == wanted && engine::query::isEffectivelyVisible(node) &&
            !isInsideTextField(node))
            found = &node;
        return true;
    });
    return found;
}

// A node counts as its own ancestor here. tapUncovered relies on this to exempt a target that
// handles the touch itself.
bool isAncestorOf(const engine::Node* ancestor, const engine::Node* node) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

std::string describe(const engine::Node& node) {
    std::string text = std::string(node.kind()) + " (tag " + std::to_string(node.getTag());
    if (!node.getName().empty()) text += ", name '" + node.getName() + "'";
    return text + ")";
}

enum class Match { Text, TextOutsideFields, Image };

// The topmost visible node showing the text (or picture) in the running scene. A transition is
// searched as it is drawn: the outgoing scene, the incoming one, then its own children.
engine::Node* findShown(Match how, const std::string& wanted) {
    engine::Node* scene = runningScene();
    if (!scene) return nullptr;
    auto find = [&](engine::Node& root) {
        switch (how) {
        case Match::Text: return engine::query::findVisibleText(root, wanted);
        case Match::TextOutsideFields: return findVisibleTextOutsideFields(root, wanted);
        case Match::Image: return engine::query::findVisibleImage(root, wanted);
        }
        return static_cast<engine::Node*>(nullptr);
    };
    engine::Node* found = nullptr;
    std::vector<engine::Node*> layers;
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
        layers = {transition->getOutScene(), transition->getInScene()};
    }
    layers.push_back(scene);
    // A later layer's match replaces an earlier one: if both scenes of a transition show the same
    // label, the incoming scene's is returned. Either scene may be null and is then skipped.
    for (engine::Node* layer : layers) {
        if (engine::Node* match = layer ? find(*layer) : nullptr) found = match;
    }
    return found;
}

}  // namespace

std::string ScriptRunner::tapUncovered(engine::Node& target) {
    // Overlays that block the screens beneath (alerts, floats, backdrops) are served before the
    // engine's menus; a menu or list that takes a tap meant for a label beside it is not one.
    std::string covering;
    auto& touches = engine::TouchDispatcher::current();
    touches.setSwallowObserver([&](engine::TargetedTouchDelegate* handler, int priority) {
        auto* node = dynamic_cast<engine::Node*>(handler);
        // Lower priority numbers are served first, so only handlers ahead of the menus can count
        // as covering.
        if (priority >= engine::Menu::kDefaultPriority) return;
        // A swallow by the target, something inside it or a container around it is the tap
        // arriving where it was meant to, not an overlay.
        if (node && (isAncestorOf(node, &target) || isAncestorOf(&target, node))) return;
        covering = node ? describe(*node) : "a touch handler";
        covering += " at touch priority " + std::to_string(priority);
    });
    const Point at = engine::query::worldCentre(target);
    touches.touchBegan(0, at);
    // The observer holds references to locals of this call, so it must be removed before returning
    // on either path.
    touches.setSwallowObserver(nullptr);
    if (!covering.empty()) {
        // The covering layer had the touch; it ends there, as the player's finger would.
        touches.touchCancelled(0, at);
        return covering;
    }
    touches.touchEnded(0, at);
    return {};
}

ScriptRunner::ScriptRunner(Script script, std::string outputDir, Screenshooter screenshot)
    : script_(std::move(script)), outputDir_(std::move(outputDir)), screenshot_(std::move(screenshot)) {
    // An empty script is finished from the start, because advance indexes commands[next_] whenever
    // the state is Running.
    if (script_.commands.empty()) state_ = State::Finished;
}

int ScriptRunner::currentLine() const { return next_ < script_.commands.size() ? script_.commands[next_].line : 0; }

// Running implies that next_ is a valid index. The start time is taken when a command is first
// reached, so its elapsed time begins at exactly 0, and clearing started_ afterwards gives the
// next command its own start.
ScriptRunner::State ScriptRunner::advance(double now) {
    while (state_ == State::Running) {
        const ScriptCommand& command = script_.commands[next_];
        if (!started_) {
            started_ = true;
            startedAt_ = now;
        }
        Step step = run(command, now);
        // The state is tested first because a failed command may still return Done or Yield.
        // Breaking here leaves next_ on it, so currentLine still names the failing line.
        if (state_ != State::Running || step == Step::Wait) break;
        started_ = false;
        if (++next_ == script_.commands.size()) state_ = State::Finished;
        if (step == Step::Yield) break;
    }
    return state_;
}

// Does nothing once the run has ended, which keeps an earlier failure message and avoids indexing
// past the last command.
void ScriptRunner::abort(const std::string& why) {
    if (state_ != State::Running) return;
    fail(script_.commands[next_], why);
}

void ScriptRunner::fail(const ScriptCommand& command, const std::string& why) {
    state_ = State::Failed;
    failure_ = "script " + script_.name + " line " + std::to_string(command.line) + " (" + command.source + "): " + why;
}

bool ScriptRunner::writeFile(const std::string& name, const std::string& content) {
    std::ofstream out(outputDir_ + "/" + name, std::ios::binary);
    out << content;
    // Flushing brings out errors that buffering would hide. A file that could not be opened also
    // ends up false here; the directory must already exist, since the stream does not create it.
    return bool(out.flush());
}

ScriptRunner::Step ScriptRunner::run(const ScriptCommand& c, double now) {
    auto& touches = engine::TouchDispatcher::current();
    const double elapsed = now - startedAt_;
    switch (c.verb) {
    case ScriptVerb::Wait:
        // The parser guarantees the number of arguments, so the indexing here and below needs no
        // check. "wait 0" is done at once and lets the next command run in the same frame.
        return elapsed >= c.numbers[0] ? Step::Done : Step::Wait;

    case ScriptVerb::Tap:
        touches.tap(Point(float(c.numbers[0]), float(c.numbers[1])));
        return Step::Yield;

    case ScriptVerb::Drag: {
        Point from(float(c.numbers[0]), float(c.numbers[1])), to(float(c.numbers[2]), float(c.numbers[3]));
        double duration = c.numbers[4];
        // True on the first call for this drag, which puts the finger down. With a duration of 0
        // the code falls through and the whole drag happens in this one call.
        if (elapsed == 0) {
            touches.touchBegan(0, from);
            dragAt_ = from;
            if (duration > 0) return Step::Wait;
        }
        // For "drag 0 0 100 0 2", 0.5 s in gives f = 0.25 and the point (25, 0). A late frame at
        // 2.3 s is capped at 1, so the finger never overshoots the end point.
        double f = duration > 0 ? std::min(1.0, elapsed / duration) : 1;
        Point at = from + (to - from) * float(f);
        // Sends no move when the point is unchanged, as in a drag that starts and ends at the same
        // place.
        if (!(at == dragAt_)) touches.touchMoved(0, at);
        dragAt_ = at;
        if (f < 1) return Step::Wait;
        touches.touchEnded(0, to);
        return Step::Yield;
    }

    case ScriptVerb::KeyBack:
        engine::KeypadDispatcher::current().backKey();
        return Step::Yield;

    case ScriptVerb::Type:
        if (!engine::ImeDispatcher::shared().insertText(c.text)) fail(c, "no text field has the keyboard");
        return Step::Yield;

    case ScriptVerb::TapText:
    case ScriptVerb::TapImage: {
        bool text = c.verb == ScriptVerb::TapText;
        engine::Node* target = findShown(text ? Match::Text : Match::Image, c.text);
        // Unlike an expectation, a tap does not wait for its target: if nothing matches in this
        // frame, the script fails.
        if (!target) {
            fail(c, std::string(text ? "no visible label or text item shows '" : "no visible sprite or image item shows '") +
                        c.text + "'");
            return Step::Done;
        }
        if (std::string covering = tapUncovered(*target); !covering.empty())
            fail(c, "'" + c.text + "' is covered by " + covering + ", which swallowed the tap");
        return Step::Yield;
    }

    case ScriptVerb::ExpectText:
    case ScriptVerb::ExpectImage: {
        bool text = c.verb == ScriptVerb::ExpectText;
        Match match = !text ? Match::Image : c.outsideFields ? Match::TextOutsideFields : Match::Text;
        // The screen is looked at before the clock, so even a time-out of 0 gets one look, and a
        // match in the final frame still counts.
        if (findShown(match, c.text)) return Step::Done;
        if (elapsed < c.timeout) return Step::Wait;
        fail(c, std::string(!text ? "no visible picture showed '"
                            : c.outsideFields ? "no visible label outside text fields showed '"
                                              : "no visible label showed '") +
                    c.text + "' within " + seconds(c.timeout));
        return Step::Done;
    }

    case ScriptVerb::Shot: {
        std::string path = outputDir_ + "/" + c.text + ".png";
        // A missing screenshot function is reported the same way as a failed write.
        if (!screenshot_ || !screenshot_(path)) fail(c, "cannot write " + path);
        else engine::log("script: wrote %s", path.c_str());
        return Step::Done;
    }

    case ScriptVerb::Dump: {
        engine::Node* scene = runningScene();
        if (!scene) {
            fail(c, "no scene is running");
        } else if (!writeFile(c.text + ".json", engine::dumpSceneGraph(*scene))) {
            fail(c, "cannot write " + outputDir_ + "/" + c.text + ".json");
        } else {
            engine::log("script: wrote %s/%s.json", outputDir_.c_str(), c.text.c_str());
        }
        return Step::Done;
    }

    case ScriptVerb::Quit:
        // Ending the state here makes advance stop before it steps on, so commands after quit are
        // not run.
        state_ = State::Finished;
        return Step::Done;
    }
    return Step::Done;
}

}  // namespace desktop
