#pragma once
// Runs a script against the running engine, a little each frame. Seconds are the game's: the
// director's elapsed time, which the host advances by the wall clock (and tests by hand).
//
// Each frame, commands run in order until one has to wait (wait, drag, an expectation not met
// yet) or one gave input (tap, drag, key, type): the frame that follows draws its effect
// before the next command looks at the screen or takes a picture. Taps and drags go through
// the engine's touch dispatcher, the back key through the keypad dispatcher, typed text
// through the input method. What the player sees is found with the engine's scene queries:
// visible when the node and its ancestors are visible, its opacity as drawn is above 0 and its
// centre is inside the window; among several, the one drawn last (on top). A tap-text or
// tap-image whose target lies under an overlay that swallows touches (an alert, a float: a
// handler served before the engine's menus, not the target's own) fails naming that overlay.
// The first failing command stops the run; its message names the script and the line.

#include <functional>
#include <string>

#include "Script.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace desktop {

class ScriptRunner {
public:
    enum class State { Running, Finished, Failed };
    // Writes the current frame as a PNG at the path; false when it could not.
    using Screenshooter = std::function<bool(const std::string& path)>;

    // `outputDir` receives the files of shot and dump.
    ScriptRunner(Script script, std::string outputDir, Screenshooter screenshot);

    State advance(double now);
    State state() const { return state_; }
    // "script S line N (command): what went wrong"; empty unless failed.
    const std::string& failure() const { return failure_; }
    // The line of the command running now (0 when done).
    int currentLine() const;
    // Ends the run as failed (the host stops it early), naming the current line.
    void abort(const std::string& why);

private:
    enum class Step { Done, Wait, Yield };
    Step run(const ScriptCommand& command, double now);
    void fail(const ScriptCommand& command, const std::string& why);
    bool writeFile(const std::string& name, const std::string& content);
    // Taps the target's centre; the description of the overlay that swallowed the tap instead
    // (the touch is then cancelled), empty when none did.
    static std::string tapUncovered(engine::Node& target);

    Script script_;
    std::string outputDir_;
    Screenshooter screenshot_;
    size_t next_ = 0;
    bool started_ = false;  // the current command has begun (waits, drags, expectations)
    double startedAt_ = 0;
    engine::Point dragAt_;
    State state_ = State::Running;
    std::string failure_;
};

}  // namespace desktop
