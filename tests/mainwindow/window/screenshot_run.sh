#!/usr/bin/env bash
# Runs the program offscreen twice with a home folder of its own: a light picture, then a dark one
# after the theme was switched in the settings file the first run wrote.
set -euo pipefail
source "$(dirname "$0")/offscreen_home.sh"

"$program" --screenshot "$pictures/mainwindow_light.png" || fail "first run exited with $?"
[ -s "$pictures/mainwindow_light.png" ] || fail "no light picture"
grep -q '"theme": "Light"' "$pictures/mainwindow_light.json" || fail "light state: $(cat "$pictures/mainwindow_light.json")"
grep -q '"ready": true' "$pictures/mainwindow_light.json" || fail "not ready when settled"
# It starts at home, which holds nothing the list shows.
python3 -c 'import json, sys; state = json.load(open(sys.argv[1])); sys.exit(state["folder"] != sys.argv[2] or state["items"] != [])' \
  "$pictures/mainwindow_light.json" "$home" || fail "the list at home is not empty: $(grep -A3 '"items"' "$pictures/mainwindow_light.json")"

config="$(find "$home" -name config.ini | head -n 1)"
[ -n "$config" ] || fail "the first run saved no settings"
[ "$(stat -c %a "$config")" = 600 ] || fail "config.ini is not private: $(stat -c %a "$config")"
grep -q '^LastStartVersion=' "$config" || fail "no LastStartVersion in $config"
sed -i 's/^Theme=Light/Theme=Dark/' "$config"

"$program" --screenshot "$pictures/mainwindow_dark.png" --state "$run/state.json" || fail "second run exited with $?"
[ -s "$pictures/mainwindow_dark.png" ] || fail "no dark picture"
grep -q '"theme": "Dark"' "$pictures/mainwindow_dark.json" || fail "the second run did not read the saved theme"
grep -q '"name": "aqdockPreview"' "$run/state.json" || fail "no state file from --state"
grep -q '^Theme=Dark' "$config" || fail "the second run did not keep the theme"
echo "pictures in $pictures"
