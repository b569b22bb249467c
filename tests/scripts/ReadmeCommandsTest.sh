#!/usr/bin/env bash
# The README's commands in its order: every program under build/bin/ that a command of the README starts
# is built by scripts/run, which the README gives before them. Asks the build's own ninja graph.
set -euo pipefail
source_dir=$1
build_dir=$2
ninja=$3

targets=$(sed -n 's/^cmake --build --preset default --target //p' "$source_dir/scripts/run")
[ -n "$targets" ] || { echo "scripts/run names no targets"; exit 1; }
# shellcheck disable=SC2086  # one word a target
graph=$("$ninja" -C "$build_dir" -t graph $targets)

fail=0
programs=$(grep -oE '^    build/bin/[^ ]+' "$source_dir/README.md" | sed 's/^    build\///' | sort -u)
[ -n "$programs" ] || { echo "the README runs no program of build/bin/"; exit 1; }
for program in $programs; do
  if ! grep -qF "[label=\"$program\"]" <<<"$graph"; then
    echo "the README runs build/$program, which scripts/run ($targets) does not build"
    fail=1
  fi
done
exit $fail
