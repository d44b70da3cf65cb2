#!/usr/bin/env bash
# A window session recorded and played again headless: the same trace, event for event.
#   record_replay.sh ZAVO WORK
# The window runs under SDL's offscreen driver, its taps going through SDL's event queue; it
# starts from the store and data files an earlier session left, with its game seed from the clock.
# A second session is killed mid-way (SIGKILL, as a crash would end it): its recording still plays
# every frame the window began.
set -euo pipefail
zavo=$1 work=$2
script="$(cd "$(dirname "$0")" && pwd)/record_level_01.script"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ZQ_WINDOW_SIZE=180x320

"$zavo" --headless --seconds 3 --data-dir window-data >/dev/null
"$zavo" --script "$script" --screenshot end.png --seconds 0 --record session.script --trace window.jsonl \
        --data-dir window-data
"$zavo" --headless --script session.script --trace replay.jsonl
if ! cmp -s window.jsonl replay.jsonl; then
    echo "the replay's trace differs from the window's:" >&2
    diff window.jsonl replay.jsonl | head -n 20 >&2
    exit 1
fi
for what in '"name":"rescue","shown":true' '"name":"win","shown":true' '"event":"skin"'; do
    grep -q "$what" replay.jsonl || { echo "the session has no $what" >&2; exit 1; }
done
grep -q '^game-seed [0-9]' session.script || { echo "the recording has no game seed" >&2; exit 1; }
grep -q '^data-file notifications.json ' session.script || { echo "the recording has no data files" >&2; exit 1; }
echo "record_replay: window and replay agree on $(wc -l <replay.jsonl) events"

# Paced like a player's window, so the kill lands while it plays.
{ timeout -s KILL 3 "$zavo" --script "$script" --record killed.script --trace killed-window.jsonl \
          --data-dir killed-data || true; } 2>/dev/null
tail -n 1 killed.script | grep -Eq '^frame [0-9]+ *$' || { echo "the killed recording does not end in its frame" >&2; exit 1; }
"$zavo" --headless --script killed.script --trace killed-replay.jsonl
if ! cmp -s -n "$(stat -c %s killed-window.jsonl)" killed-window.jsonl killed-replay.jsonl; then
    echo "the killed session's replay does not play what its window played:" >&2
    diff killed-window.jsonl killed-replay.jsonl | head -n 20 >&2
    exit 1
fi
echo "record_replay: the killed session replays its $(wc -l <killed-window.jsonl) events up to $(tail -n 1 killed.script | tr -s ' ')"
