#!/usr/bin/env bash
# run_e2e.sh PROGRAM MAKE_DOCUMENT WORKDIR: starts the program with a document under Xvfb,
# waits for its window, answers the start-up notice, takes a screenshot and checks that the
# page area shows text; then starts the program a second time with another document and checks
# that the second process hands it over and ends, and that the first shows the new document.
set -euo pipefail
program=$1 maker=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing $tool (./do installs xvfb, xdotool and imagemagick)" >&2; exit 1; }
done
"$maker" "$work/first.mlv" 40 layout >/dev/null
"$maker" "$work/second.mlv" 2 second >/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$(dirname "$0")/session.sh" "$program" "$work"
