# Sourced by the scripts that run the suite: the host tests open the plug-in's window, so give them a
# virtual display when there is none, large enough for the window at twice its design size.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -noreset -nolisten tcp -screen 0 2048x1536x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    export DISPLAY="$display"
    sleep 1
fi
