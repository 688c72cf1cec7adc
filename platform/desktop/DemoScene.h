#pragma once
// What gxclient shows until the game's own start-up is wired in: a small scene that exercises
// the engine end to end. A title, a turning ring, a button ("点我") that counts its taps in
// the status line ("按钮点了 N 次"), a nickname text field that takes typed text once tapped, and
// the back key reported in the status line ("按了返回键").

namespace engine {
class Scene;
}

namespace desktop {

engine::Scene* createDemoScene();

}  // namespace desktop
