# shellcheck shell=bash
# A virtual X display that only this user can use, offered by a VNC server on this machine only. Sourced by
# run.sh and by the display test; needs xvfb, xauth, x11-utils and x11vnc (install-deps.sh --display).
#
#   private_display_start [PORT]   starts both; without PORT the VNC server takes the first free port from 5900
#   private_display_stop           stops both and removes their files (safe to call more than once)
#
# After a successful start: DISPLAY and XAUTHORITY are exported for the programs drawn on the display,
# private_display_port is the VNC port and private_display_password the VNC password.
#
# Why: without an authority cookie every local user may connect to the X socket (read the windows, send keys);
# without a password every local user may connect to the VNC server. The X server accepts only clients that show
# the cookie of the authority file, and the VNC server only viewers that know the random password; both files
# are readable by this user only (mode 0600 inside a folder of mode 0700) and removed by private_display_stop.

private_display_dir=""
private_display_xvfb_pid=""
private_display_vnc_pid=""
private_display_port=""
private_display_password=""

# A 32-digit hex cookie for the X authority. mcookie comes with util-linux (essential on Debian); od is the
# fallback.
private_display_cookie() {
    if command -v mcookie >/dev/null 2>&1; then
        mcookie
    else
        od -An -N16 -tx1 /dev/urandom | tr -d ' \n'
    fi
}

# 8 random letters and digits: a VNC password counts only its first 8 characters.
private_display_new_password() {
    local chars=""
    while [ ${#chars} -lt 8 ]; do
        chars+=$(head -c 64 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
    done
    printf '%s' "${chars:0:8}"
}

private_display_answers() {
    xdpyinfo >/dev/null 2>&1
}

private_display_start() {
    local port=${1:-}
    private_display_dir=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-display.XXXXXXXX")
    chmod 700 "$private_display_dir"
    local authority="$private_display_dir/Xauthority"
    (umask 077 && : >"$authority")

    # Another X server (or another run of this script) may take a number between the check and the start; the
    # Xvfb that loses then exits, and the next number is tried.
    local number=99 started=""
    while [ -z "$started" ] && [ "$number" -lt 199 ]; do
        if [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; then
            number=$((number + 1))
            continue
        fi
        # The cookie goes to xauth on its input: on its command line every local user could read it with ps.
        printf 'add :%s . %s\n' "$number" "$(private_display_cookie)" | xauth -q -f "$authority" source -
        Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -auth "$authority" >/dev/null 2>&1 &
        private_display_xvfb_pid=$!
        export DISPLAY=":$number" XAUTHORITY="$authority"
        for _ in $(seq 100); do
            if ! kill -0 "$private_display_xvfb_pid" 2>/dev/null; then
                break
            fi
            if private_display_answers && kill -0 "$private_display_xvfb_pid" 2>/dev/null; then
                started=yes
                break
            fi
            sleep 0.1
        done
        if [ -z "$started" ]; then
            private_display_end "$private_display_xvfb_pid" TERM
            private_display_xvfb_pid=""
            xauth -q -f "$authority" remove ":$number"
            number=$((number + 1))
        fi
    done
    if [ -z "$started" ]; then
        echo "private-display: no virtual X display could be started" >&2
        return 1
    fi

    # The password goes to x11vnc on its input, not on its command line, where every local user could read it
    # with ps. x11vnc asks for it twice, then whether to write the file.
    private_display_password=$(private_display_new_password)
    local password_file="$private_display_dir/vncpasswd"
    printf '%s\n%s\ny\n' "$private_display_password" "$private_display_password" |
        x11vnc -storepasswd "$password_file" >/dev/null 2>&1 || true
    if [ ! -s "$password_file" ]; then
        echo "private-display: x11vnc did not store the VNC password" >&2
        return 1
    fi
    chmod 600 "$password_file"

    local port_option=(-autoport 5900)
    [ -n "$port" ] && port_option=(-rfbport "$port")
    # -localhost: the VNC server listens on this machine only, never on the network. It prints PORT=N once it
    # listens.
    local vnc_out="$private_display_dir/x11vnc.out"
    x11vnc -display "$DISPLAY" -auth "$authority" -rfbauth "$password_file" -localhost "${port_option[@]}" \
        -forever -shared -quiet -o /dev/null >"$vnc_out" 2>/dev/null </dev/null &
    private_display_vnc_pid=$!
    for _ in $(seq 100); do
        private_display_port=$(sed -n 's/^PORT=\([0-9]*\)$/\1/p' "$vnc_out" | head -1)
        [ -n "$private_display_port" ] && break
        kill -0 "$private_display_vnc_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$private_display_port" ]; then
        echo "private-display: the VNC server did not start${port:+ on port $port (in use?)}" >&2
        return 1
    fi
}

# Ends a child and reaps it: SIGTERM first, SIGKILL when it has not ended after a second.
private_display_end() {
    local pid=$1 signal=$2
    kill "-$signal" "$pid" 2>/dev/null || return 0
    for _ in $(seq 10); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
} 2>/dev/null # also bash's note that a job was killed

private_display_stop() {
    # x11vnc's SIGTERM handler can hang for good (seen in Debian 12's 0.9.16), and it keeps nothing that needs
    # an orderly end: SIGKILL. Xvfb removes its socket and lock file on SIGTERM.
    [ -n "$private_display_vnc_pid" ] && private_display_end "$private_display_vnc_pid" KILL
    [ -n "$private_display_xvfb_pid" ] && private_display_end "$private_display_xvfb_pid" TERM
    private_display_vnc_pid=""
    private_display_xvfb_pid=""
    if [ -n "$private_display_dir" ]; then
        rm -rf "$private_display_dir"
        private_display_dir=""
    fi
}
