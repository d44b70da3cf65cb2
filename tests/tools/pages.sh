#!/usr/bin/env bash
# The authoring tools' pages, made by the zavo program and read in headless Chromium.
#   pages.sh ZAVO WORK
# The browser driver (tests/web, playwright-core) is installed with npm the first time it is
# missing. Status 77 (skipped) when node, npm's packages or Chromium cannot be had; the reason is
# left in WORK/skipped, which `make test` prints in its summary.
set -euo pipefail
zavo=$1 work=$2
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work" && mkdir -p "$work"
skip() { echo "pages: $1: skipped"; echo "$1" > "$work/skipped"; exit 77; }
command -v node >/dev/null || skip "no node (tools/bootstrap web installs it)"
command -v chromium >/dev/null || [ -n "${CHROMIUM:-}" ] || skip "no Chromium (tools/bootstrap web installs it)"
web="$here/../web"
if [ ! -d "$web/node_modules/playwright-core" ]; then
    command -v npm >/dev/null || skip "playwright-core is not installed and there is no npm to install it"
    (cd "$web" && npm ci --no-audit --no-fund --silent) >/dev/null 2>&1 ||
        skip "npm could not install playwright-core (cd tests/web && npm ci)"
fi
cd "$work"
"$zavo" --headless --script "$here/level_02_right.script" --trace level_02.jsonl --data-dir data
"$zavo" timeline level_02.jsonl -o timeline.html
"$zavo" story-map -o story-map.html
# A crafted trace with markup in every field; the lines the page cannot use are left out.
"$zavo" timeline "$here/hostile.jsonl" -o hostile.html
set +e
node "$here/pages.test.mjs" timeline.html story-map.html shots hostile.html
status=$?
[ $status -eq 77 ] && echo "pages.test.mjs skipped itself (see its output)" > skipped
exit $status
