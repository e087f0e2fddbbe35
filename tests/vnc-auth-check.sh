#!/usr/bin/env bash
# The virtual display of scripts/run.sh is private: the VNC server asks for a password (it never offers the
# security type "None"), the X server refuses clients without the authority cookie, the files that hold the
# secrets are readable by their owner only, and nothing is left behind when the display stops. A display whose
# abstract socket another local user holds is never used, and nothing connects to it; a server that fails to
# start, or that claims a display it does not hold alone, is reported with the reason and gets no client.
#
# Needs xvfb, xauth, x11-utils and x11vnc (scripts/install-deps.sh --display). Without them the test is skipped
# (exit code 77), unless VORLIX_REQUIRE_DISPLAY_TOOLS is set, as the test command does: there it fails.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
for tool in Xvfb xauth xdpyinfo x11vnc /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "missing: ${missing[*]} (scripts/install-deps.sh --display)"
    [ -n "${VORLIX_REQUIRE_DISPLAY_TOOLS:-}" ] && exit 1
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

source scripts/private-display.sh
scratch=$(mktemp -d)
squatter=""
finish() {
    private_display_stop
    [ -n "$squatter" ] && kill "$squatter" 2>/dev/null
    rm -rf "$scratch"
}
trap finish EXIT
unset DISPLAY XAUTHORITY

# A local user squats the abstract socket of the first free display, where X clients look first, and notes
# every client that comes: none may come, since a client shows its cookie to whatever answers there.
taken() { # whether a socket or the file of display N is there
    grep -qE " @?/tmp/.X11-unix/X$1\$" /proc/net/unix || [ -e "/tmp/.X11-unix/X$1" ]
}
free=0
while taken "$free"; do free=$((free + 1)); done
/usr/bin/python3 - "$free" "$scratch/squatted" <<'PY' &
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind("\0/tmp/.X11-unix/X" + sys.argv[1])
server.listen(8)
open(sys.argv[2] + ".ready", "w").close()
while True:
    client, _ = server.accept()
    with open(sys.argv[2], "a") as log:
        log.write("a client came\n")
    client.close()
PY
squatter=$!
for _ in $(seq 100); do
    [ -e "$scratch/squatted.ready" ] && break
    sleep 0.05
done
[ -e "$scratch/squatted.ready" ] || fail "the squatter of display :$free did not start"

# Servers that are not what they claim, in place of Xvfb: the start fails with the reason and gives the cookie
# to nobody.
mkdir "$scratch/bin"
start_with_fake() { # the fake Xvfb's script; prints the start's error output
    printf '#!/bin/bash\n%s\n' "$1" >"$scratch/bin/Xvfb"
    chmod +x "$scratch/bin/Xvfb"
    (
        PATH="$scratch/bin:$PATH"
        private_display_start "" 2>&1 && echo "STARTED"
        private_display_stop
    )
}
said=$(start_with_fake 'echo "(EE) Fatal server error: (EE) no screens found" >&2; exit 1')
[[ "$said" == *"the X server did not start: (EE) Fatal server error: (EE) no screens found"* ]] ||
    fail "a server that cannot start was not reported with its reason: $said"
said=$(start_with_fake "echo $free >&3; exec sleep 30")
[[ "$said" == *"display :$free is not served by the X server started here alone"* ]] ||
    fail "a display whose abstract socket another program holds was taken: $said"

private_display_start "" # the first free VNC port from 5900
dir=$private_display_dir
echo "display $DISPLAY, VNC port $private_display_port"
[ "$DISPLAY" != ":$free" ] || fail "Xvfb took display :$free, whose abstract socket another program holds"
private_display_serves "$private_display_xvfb_pid" "${DISPLAY#:}" ||
    fail "the sockets of $DISPLAY are not only Xvfb's"

mode_of() { stat -c %a "$1"; }
[ "$(mode_of "$dir")" = 700 ] || fail "the folder of the secrets has mode $(mode_of "$dir"), not 700"
for file in "$XAUTHORITY" "$dir/vncpasswd"; do
    [ "$(mode_of "$file")" = 600 ] || fail "$file has mode $(mode_of "$file"), not 600"
done

# The X server: the cookie lets a client in, no cookie (or an empty authority) keeps it out.
xdpyinfo >/dev/null 2>&1 || fail "an X client with the cookie was refused"
if XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1; then
    fail "an X client without the cookie was let in"
fi

# The password is 8 letters and digits, and the VNC server's file holds exactly that password.
[[ "$private_display_password" =~ ^[A-Za-z0-9]{8}$ ]] || fail "password '$private_display_password' is not 8 letters and digits"
x11vnc -storepasswd "$private_display_password" "$dir/expected" >/dev/null 2>&1
cmp -s "$dir/expected" "$dir/vncpasswd" || fail "the VNC password file does not hold the printed password"

# The VNC server: a small RFB handshake. The server sends "RFB 003.00x\n", the viewer answers with its version,
# then (3.7 and later) the server lists the security types it offers: 1 is "None", 2 "VNC authentication".
exec 3<>"/dev/tcp/127.0.0.1/$private_display_port"
read_bytes() { dd bs=1 count="$1" <&3 2>/dev/null | od -An -tu1 | tr -s ' \n' ' '; }
IFS= read -r -t 10 -N 12 version <&3 || true
case "$version" in
RFB\ 003.00[78]$'\n')
    printf 'RFB 003.008\n' >&3
    count=$(read_bytes 1)
    types=$(read_bytes $((count)))
    echo "security types offered: $types"
    [ "$((count))" -gt 0 ] || fail "the server offered no security type"
    [[ " $types " == *" 1 "* ]] && fail "the server offers the security type None"
    [[ " $types " == *" 2 "* ]] || fail "the server does not offer VNC authentication"
    ;;
RFB\ 003.003$'\n')
    printf 'RFB 003.003\n' >&3
    chosen=$(read_bytes 4)
    echo "security type chosen: $chosen"
    [ "$chosen" = " 0 0 0 2 " ] || fail "the server chose security type $chosen, not VNC authentication"
    ;;
*)
    fail "no RFB greeting from the VNC server: '$version'"
    ;;
esac
exec 3>&-

# Nothing stays behind: both servers end and the secrets are gone.
xvfb_pid=$private_display_xvfb_pid
display_number=${DISPLAY#:}
vnc_pid=$private_display_vnc_pid
private_display_stop
[ -e "$dir" ] && fail "$dir is left behind"
kill -0 "$xvfb_pid" 2>/dev/null && fail "Xvfb still runs"
kill -0 "$vnc_pid" 2>/dev/null && fail "x11vnc still runs"
[ -e "/tmp/.X11-unix/X${display_number}" ] && fail "the socket of display :$display_number is left behind"
[ -e "$scratch/squatted" ] && fail "a client went to the squatted display :$free: $(cat "$scratch/squatted")"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "the display is private"
