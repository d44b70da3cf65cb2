#!/usr/bin/env bash
# The window with --watch, as a level author uses it: level 1 plays from a copy of the assets; a
# position changed in its template shows the object there; a broken file is shown on screen while
# the game plays on; the file fixed, the level is back. A level started at a later situation is
# rebuilt there.
#   watch_level.sh ZAVO WORK
# The window runs under SDL's offscreen driver; ZQ_WATCH_FRAMES has it write the first frame of
# each level built and of each problem shown (N.png, and N.txt listing its pictures and texts).
set -euo pipefail
zavo=$1 work=$2
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
cp -r "$here/../../assets" assets
template=assets/Levels/Level_1.json
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ZQ_WINDOW_SIZE=270x480 ZQ_WATCH_FRAMES="$work/frames"

"$zavo" --watch --assets assets --level Levels/Level_1 --data-dir data --trace trace.jsonl --seconds 120 \
        >out.txt 2>err.txt &
game=$!
trap 'kill $game 2>/dev/null || true' EXIT
fail() {
    echo "watch: $1" >&2
    tail -n 5 err.txt >&2 || true
    exit 1
}
# Waits (up to 30 s) for frame N to be written.
frame() {
    for _ in $(seq 300); do
        [ -f "frames/$1.txt" ] && return 0
        kill -0 $game 2>/dev/null || fail "the game ended before frame $1"
        sleep 0.1
    done
    fail "no frame $1 was shown"
}
# The rope post's left edge in window pixels, in frame N.
post_x() { awk '$1 == "picture" && $2 == "Level_1/RopePost" { print $3; exit }' "frames/$1.txt"; }
# Writes the rope post's position into the template, its line changed and nothing else.
put_post() { sed -i "s/\"name\": \"RopePost\", \"position\": \[[^]]*\]/\"name\": \"RopePost\", \"position\": [$1]/" "$template"; }
millis() { date +%s%3N; }

grep -q '"name": "RopePost", "position": \[3.5, -2.35, 0\]' "$template" || fail "level 1 has no rope post at 3.5 to move"
frame 1
before=$(post_x 1)
[ -n "$before" ] || fail "the rope post is not drawn in the first frame"

# One unit to the right.
edited=$(millis)
put_post "4.5, -2.35, 0"
frame 2
shown=$(millis)
moved=$(post_x 2)
grep -q '"event":"watch.rebuilt","files":\["assets/Levels/Level_1.json"\]' trace.jsonl || fail "no watch.rebuilt for the template"
[ -n "$moved" ] && [ "$moved" -gt "$before" ] || fail "the rope post did not move right: $before, then ${moved:-not drawn}"
echo "watch: the rope post moved from x $before to $moved, shown $((shown - edited)) ms after the edit"

# A string where a number belongs: the game plays on, the problem on screen and in the trace.
put_post "4.5, \"low\", 0"
frame 3
grep -q '"event":"watch.problems"' trace.jsonl || fail "no watch.problems for the broken template"
grep -q '"file":"assets/Levels/Level_1.json","message":"expected a number, got a string","path":"/children/2/position/1"' trace.jsonl ||
    fail "watch.problems does not name the file, path and message: $(grep watch.problems trace.jsonl)"
grep -qx 'text assets/Levels/Level_1.json  /children/2/position/1' frames/3.txt || fail "the file and path are not shown"
grep -qx 'text expected a number, got a string' frames/3.txt || fail "the message is not shown"
[ "$(post_x 3)" = "$moved" ] || fail "the level was rebuilt from a broken file"
sleep 0.5
kill -0 $game 2>/dev/null || fail "the game ended on the broken file"
[ "$(grep -c '"event":"watch.rebuilt"' trace.jsonl)" = 1 ] || fail "a broken file was rebuilt"

# Fixed, two units from where it started: the level is back, the problem gone.
put_post "5.5, -2.35, 0"
frame 4
again=$(post_x 4)
[ -n "$again" ] && [ "$again" -gt "$moved" ] || fail "the fixed level does not show the post further right: ${again:-not drawn}"
! grep -q '^text Not rebuilt' frames/4.txt || fail "the problem is still shown once fixed"
[ "$(grep -c '"event":"watch.rebuilt"' trace.jsonl)" = 2 ] || fail "the fixed file was not rebuilt once"
kill -0 $game 2>/dev/null || fail "the game ended"
echo "watch: a broken template was shown and the game played on; fixed, the post stands at x $again"

# Started part-way, at situation 2 (the post out of the camera's view there): the rebuild starts
# there again.
kill $game
wait $game 2>/dev/null || true
cp "$here/../../assets/Levels/Level_1.json" "$template"
rm -rf frames
"$zavo" --watch --assets assets --level Levels/Level_1 --situation 2 --data-dir data --trace part-way.jsonl \
        --seconds 120 >out.txt 2>err.txt &
game=$!
frame 1
put_post "4.5, -2.35, 0"
frame 2
sed -n '/"event":"watch.rebuilt"/,$p' part-way.jsonl | grep -q '"event":"level.starts_at","frame":[0-9]*,"level":1,"situation":2' ||
    fail "the rebuild did not start at situation 2 again"
echo "watch: a level started at situation 2 is rebuilt at situation 2"
