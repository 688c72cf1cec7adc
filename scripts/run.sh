#!/usr/bin/env bash
# The project's main job: install what is missing, build, and run the game.
# Today that is the engine's headless demo; it becomes "start the stand-in server and play".
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== dependencies"
scripts/install-deps.sh
echo "== build"
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
echo "== run"
exec build/bin/gxdemo "$@"
