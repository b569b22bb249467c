#!/usr/bin/env bash
# /CONFIG=FILE: the program reads its settings from the named file and writes them back there; the
# default settings file is left as it was.
set -euo pipefail
source "$(dirname "$0")/offscreen_home.sh"

"$program" --screenshot "$pictures/config_default.png" || fail "first run exited with $?"
config="$(find "$home" -name config.ini | head -n 1)"
[ -n "$config" ] || fail "the first run saved no settings"
grep -q '^Theme=Light' "$config" || fail "the default settings are not light"

# A file of its own, dark, from which the run must write back a key it lacks.
own="$run/elsewhere/own settings.ini"
mkdir -p "$(dirname "$own")"
sed -e 's/^Theme=Light/Theme=Dark/' -e '/^ShowHint=/d' "$config" > "$own"
before="$(md5sum < "$config")"

"$program" --screenshot "$pictures/config_own.png" "/CONFIG=$own" 2> "$run/errors.txt" || fail "second run exited with $?"
grep -q '"theme": "Dark"' "$pictures/config_own.json" || fail "the run did not read $own: $(cat "$pictures/config_own.json")"
grep -q 'unknown parameters' "$run/errors.txt" && fail "/CONFIG= was reported as unknown"
grep -q '^Theme=Dark' "$own" || fail "the run did not keep the theme in $own"
grep -q '^ShowHint=' "$own" || fail "the run did not write its settings to $own"
[ "$(md5sum < "$config")" = "$before" ] || fail "the default settings file was written"

# An argument that names nothing is reported with the usage text (on the error output in a picture run).
"$program" --screenshot "$pictures/config_unknown.png" /NOSUCHOPTION 2> "$run/errors.txt" || fail "third run exited with $?"
grep -q 'Quorvel has been started with unknown parameters:' "$run/errors.txt" || fail "no report: $(cat "$run/errors.txt")"
grep -q '/NOSUCHOPTION' "$run/errors.txt" || fail "the report does not name the argument"
grep -q '/CONFIG=\[FILE\]' "$run/errors.txt" || fail "the report has no usage text"
echo "pictures in $pictures"
