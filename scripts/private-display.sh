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
#
# The cookie never goes to a server this script did not start: Xvfb picks a free display itself (-displayfd),
# and the cookie is handed to clients only once both sockets of that display (the file in /tmp/.X11-unix and the
# abstract one that clients try first, which any local user may bind) are found to be that Xvfb's. A start that
# fails says why (the X server's own words) and returns 1.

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

# The inodes of the sockets that listen under NAME ("/tmp/.X11-unix/X0", or "@/tmp/.X11-unix/X0" for the
# abstract one), one a line.
private_display_listeners() {
    awk -v name="$1" '$8 == name && $4 == "00010000" { print $7 }' /proc/net/unix
}

# Whether both sockets of display NUMBER, the file /tmp/.X11-unix/XN and the abstract @/tmp/.X11-unix/XN that
# X clients try first, listen in process PID and in no other. Any local user may bind an abstract socket, and
# an X client hands the cookie to whatever answers there; so the cookie is given to clients only once this
# holds for the server we started.
private_display_serves() {
    local pid=$1 number=$2 held="" link name inode found
    for link in "/proc/$pid/fd/"*; do
        link=$(readlink "$link" 2>/dev/null) || continue
        [[ "$link" == socket:\[*\] ]] && held+=" ${link//[^0-9]/}"
    done
    held+=" "
    for name in "/tmp/.X11-unix/X$number" "@/tmp/.X11-unix/X$number"; do
        found=""
        for inode in $(private_display_listeners "$name"); do
            [[ "$held" == *" $inode "* ]] || return 1
            found=yes
        done
        [ -n "$found" ] || return 1
    done
}

# Why the X server did not start: the last lines of what it said, or its exit status.
private_display_xvfb_reason() {
    local log=$1 status=$2 said
    said=$(grep -v '^[[:space:]]*$' "$log" 2>/dev/null | tail -n 3 | tr '\n' ' ') || true
    printf '%s' "${said:-it exited with status $status and said nothing}"
}

private_display_start() {
    local port=${1:-}
    private_display_dir=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-display.XXXXXXXX")
    chmod 700 "$private_display_dir"
    local authority="$private_display_dir/Xauthority"
    local server_authority="$private_display_dir/server-authority"
    local number_file="$private_display_dir/display" log="$private_display_dir/xvfb.log"
    (umask 077 && : >"$authority" && : >"$server_authority" && : >"$number_file")

    # The X server takes every cookie of its authority file, whatever display the entry names, so the cookie
    # goes into a file of its own before the start. Clients get it (in XAUTHORITY) only once the display is
    # known to be this server's. The cookie goes to xauth on its input: on its command line every local user
    # could read it with ps.
    local cookie
    cookie=$(private_display_cookie)
    printf 'add :0 . %s\n' "$cookie" | xauth -q -f "$server_authority" source -

    # Xvfb picks a display whose sockets are all free (one with a socket taken by anyone else is passed
    # over) and writes its number to -displayfd once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$server_authority" \
        3>"$number_file" >"$log" 2>&1 </dev/null &
    private_display_xvfb_pid=$!
    local number=""
    for _ in $(seq 200); do
        number=$(sed -n '/^[0-9][0-9]*$/{p;q}' "$number_file") || true
        [ -n "$number" ] && break
        if ! kill -0 "$private_display_xvfb_pid" 2>/dev/null; then
            local status=0
            wait "$private_display_xvfb_pid" 2>/dev/null || status=$?
            private_display_xvfb_pid=""
            echo "private-display: the X server did not start: $(private_display_xvfb_reason "$log" "$status")" >&2
            return 1
        fi
        sleep 0.05
    done
    if [ -z "$number" ]; then
        echo "private-display: the X server gave no display number within 10 seconds:" \
            "$(private_display_xvfb_reason "$log" running)" >&2
        return 1
    fi
    if ! private_display_serves "$private_display_xvfb_pid" "$number"; then
        echo "private-display: display :$number is not served by the X server started here alone (another" \
            "program listens on one of its sockets); its cookie was given to no client" >&2
        return 1
    fi
    printf 'add :%s . %s\n' "$number" "$cookie" | xauth -q -f "$authority" source -
    export DISPLAY=":$number" XAUTHORITY="$authority"
    if ! xdpyinfo >/dev/null 2>&1; then
        echo "private-display: the X server on :$number does not let in a client with its cookie" >&2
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
