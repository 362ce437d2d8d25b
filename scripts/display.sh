# Sourced by the scripts that run the suite: the host tests open the plug-in's window, so give them a
# virtual display when there is none, large enough for the window at twice its design size.
# Xvfb picks a free display number itself and writes it once it takes connections: a guessed number may
# belong to another's server (whose windows would cover ours, and which may go away mid-run), and a fixed
# wait is too short on a loaded machine.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    display_file="$(mktemp)"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 2048x1536x24 3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
    for _ in $(seq 600); do
        if [ -s "$display_file" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            break
        fi
        sleep 0.05
    done
    if [ ! -s "$display_file" ]; then
        echo "Xvfb did not start" >&2
        exit 1
    fi
    export DISPLAY=":$(head -n 1 "$display_file")"
fi
