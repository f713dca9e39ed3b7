#!/bin/sh
# startup.sh -- times the real game from exec to its window and to its first title frame.
# Usage: xvfb-run -a bench/frame/startup.sh BUILD_DIR [RUNS]   (prints one line per run, microseconds)
# The first title frame is when the title picture is loaded, which the log says as it happens.
set -u
build=$1
runs=${2:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ln -s "$build/run/data" "$dir/data"
cd "$dir" || exit 1
now() { date +%s%N; }
i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    rm -f log.txt
    t0=$(now)
    "$build/bin/zubravel" >/dev/null 2>&1 &
    pid=$!
    window=-1 title=-1
    deadline=$((t0 + 10000000000))
    while [ "$window" -lt 0 ] || [ "$title" -lt 0 ]; do
        t=$(now)
        [ "$t" -gt "$deadline" ] && break
        if [ "$window" -lt 0 ] && xdotool search --name '^ZUBRAVEL$' >/dev/null 2>&1; then window=$(( (t - t0) / 1000 )); fi
        if [ "$title" -lt 0 ] && grep -aq 'title.png' log.txt 2>/dev/null; then title=$(( ($(now) - t0) / 1000 )); fi
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "run $i: window_us=$window first_title_frame_us=$title"
done
