#!/usr/bin/env bash
# Installs what is missing, builds Vorlix and starts it.
#
# Without a USB-to-serial adapter the instrument simulator kpl-sim stands in, with its demo job lists, as the
# adapter on COM5; a real adapter always wins, and VORLIX_NO_SIMULATOR=1 turns the simulator off.
#
# On a desktop the launcher opens in a window. Without one (a server, a container, or a DISPLAY that does not
# answer) the windows are drawn on a virtual X display that a VNC server offers on this machine only (127.0.0.1,
# port 5900 or the next free one; VORLIX_VNC_PORT sets it): reach it from elsewhere through an SSH tunnel. The
# VNC server asks for a random password that the script prints, and the X display admits only clients that hold
# its authority cookie, so other users of this machine can neither watch nor steer the windows
# (scripts/private-display.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --display
bash scripts/build.sh build

echo "== vorlix-cli on the bundled sample"
build/cli/vorlix-cli show samples/demo.gsi

children=()
cleanup() {
    for pid in "${children[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

if [ -z "${VORLIX_NO_SIMULATOR:-}" ] && build/cli/vorlix-cli ports | grep -q '^detected: none$'; then
    sim_out=$(mktemp)
    build/sim/kpl-sim >"$sim_out" &
    children+=($!)
    for _ in $(seq 50); do
        [ -s "$sim_out" ] && break
        sleep 0.1
    done
    device=$(head -1 "$sim_out")
    rm -f "$sim_out"
    export VORLIX_VIRTUAL_PORTS="5=$device=Prolific USB-to-Serial Comm Port${VORLIX_VIRTUAL_PORTS:+;$VORLIX_VIRTUAL_PORTS}"
    echo "== no instrument adapter found: the simulator kpl-sim plays a KPL-310 on COM5 ($device)"
fi

display_answers() {
    [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

if [ -n "${WAYLAND_DISPLAY:-}" ] || display_answers; then
    build/shell/vorlix
    exit
fi

[ -n "${DISPLAY:-}" ] && echo "== DISPLAY=$DISPLAY does not answer; using a virtual display instead"
source scripts/private-display.sh
trap 'private_display_stop; cleanup' EXIT
private_display_start "${VORLIX_VNC_PORT:-}"
port=$private_display_port
echo "== no desktop: vorlix is served by VNC on 127.0.0.1:$port of this machine only, with the password"
echo "   $private_display_password   (new at every start; the display itself admits only this script's programs)."
echo "   From another computer: ssh -L $port:127.0.0.1:$port USER@THIS-HOST, then point a VNC viewer at"
echo "   localhost:$port and give it the password. Close the launcher to stop."
build/shell/vorlix
