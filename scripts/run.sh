#!/usr/bin/env bash
# The project's main job: install what is missing, build, start the stand-in server on free
# loopback ports and play the client against it: in a window when there is a display,
# otherwise headless with a short demonstration script that saves screenshots. The server
# stops when the client ends. Extra arguments go to gxclient.
# Usage: scripts/run.sh [gxclient flags]   (GX_PLAY_DIR: where the world, data and shots go)
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== dependencies"
scripts/install-deps.sh
echo "== build (the client, the server, the content generator and the content)"
cmake --preset default >/dev/null
# Only what playing needs; scripts/test.sh builds the tests and benchmarks.
cmake --build --preset default -j "$(nproc)" --target gxclient gxserver gxresgen gx_resources

play=${GX_PLAY_DIR:-build/play}
# The headless demonstration plays a new player in a new world every time.
[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && rm -rf "$play"
mkdir -p "$play"
echo "== stand-in server (world kept in $play/world.sqlite)"
build/bin/gxserver --http-port 0 --socket-port 0 --state "$play/world.sqlite" > "$play/gxserver.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
ready=""
for _ in $(seq 1 100); do  # up to 10 s for the ready line
  ready=$(grep -m1 "gxserver listening" "$play/gxserver.log" || true)
  [ -n "$ready" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ready" ]; then
  echo "gxserver did not start:"; cat "$play/gxserver.log"; exit 1
fi
port=$(sed -n 's/.*http=\([0-9]*\).*/\1/p' <<< "$ready")
echo "   $ready"

echo "== client"
client=(build/bin/gxclient --entry "http://127.0.0.1:$port" --data-dir "$play/client")
status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "   a window: close it to quit (Escape is the game's back key; on the home screen it asks to leave)"
  "${client[@]}" "$@" || status=$?
else
  echo "   no display: headless with scripts/demo.script"
  "${client[@]}" --headless --script scripts/demo.script --screenshot-dir "$play/shots" "$@" || status=$?
  shots=$(find "$play/shots" -maxdepth 1 -name '*.png' 2>/dev/null | wc -l)
  echo "== $shots screenshots in $play/shots"
fi
echo "== the client's whole log: $play/client/gxclient.log; the server's: $play/gxserver.log"
exit "$status"
