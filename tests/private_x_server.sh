# Sourced by the test scripts: a scratch folder and, on asking, a private X server; both are gone
# when the script ends, however it ends. Add to `pids` whatever else must be ended with them.
scratch=$(mktemp -d)
pids=()
end_scratch() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap end_scratch EXIT

# Starts Xvfb on a free display and points DISPLAY (and Qt) at it: start_private_x_server [WxH]
start_private_x_server() {
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp \
        3>"$scratch/display" 2>"$scratch/xvfb.log" &
    pids+=($!)
    for _ in $(seq 200); do [ -s "$scratch/display" ] && break; sleep 0.05; done
    if [ ! -s "$scratch/display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$scratch/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$(cat "$scratch/display")" QT_QPA_PLATFORM=xcb
}
