# Sourced by the window scripts beside it.
#
# start_xvfb FOLDER starts an X server of the script's own (1080x1920; Mesa's software renderer draws into
# it), sets `display` to it and `xvfb` to its process, and returns once it takes clients. Xvfb picks a free
# display number itself (-displayfd) and writes it to a file in FOLDER, so that two scripts (or a script
# and the window tests) running side by side never share one. stop_xvfb stops it, if it was started.
xvfb=""
start_xvfb() {
    local said=$1/xvfb-display number
    Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$said" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 200); do
        # read succeeds only on a whole line: the number and its newline
        if read -r number <"$said" 2>/dev/null && [ -n "$number" ]; then
            # shellcheck disable=SC2034  # for the script that sourced this
            display=:$number
            return
        fi
        sleep 0.05
    done
    echo "${0##*/}: Xvfb did not start" >&2
    exit 2
}
stop_xvfb() {
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }
}
