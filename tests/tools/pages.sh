#!/usr/bin/env bash
# The authoring tools' pages, made by the zavo program and read in headless Chromium.
#   pages.sh ZAVO WORK
# Status 77 (skipped) when node, Chromium or playwright-core (tests/web: npm ci) is missing.
set -euo pipefail
zavo=$1 work=$2
here="$(cd "$(dirname "$0")" && pwd)"
command -v node >/dev/null || { echo "pages: no node: skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"
"$zavo" --headless --script "$here/level_02_right.script" --trace level_02.jsonl --data-dir data
"$zavo" timeline level_02.jsonl -o timeline.html
"$zavo" story-map -o story-map.html
# A crafted trace with markup in every field; the lines the page cannot use are left out.
"$zavo" timeline "$here/hostile.jsonl" -o hostile.html
node "$here/pages.test.mjs" timeline.html story-map.html shots hostile.html
