#!/usr/bin/env bash
# scripts/bootstrap against fake package tools that log their calls: on a complete machine it asks dpkg
# once and calls neither apt nor sudo; what is missing, npm included, comes with one update and one install.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/tree/map/node_modules" "$work/bin"
cp "$source_dir/scripts/bootstrap" "$work/tree/scripts/"
echo '{}' >"$work/tree/map/package.json"
touch -d '2000-01-01' "$work/tree/map/package.json"
for tool in dirname id touch; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done

fake() {
  printf '#!%s\necho "%s $*" >>"$CALLS"\n%s\n' "$(command -v bash)" "$1" "${2:-}" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}
# Every package asked for is installed but those in $MISSING.
fake dpkg-query 'shift 2; for p in "$@"; do [[ " $MISSING " == *" $p "* ]] || echo "$p install ok installed"; done'
fake apt-get
fake sudo '"$@"'

fail=0
run() {  # name, missing packages, whether npm is there
  export CALLS="$work/$1.calls" MISSING=$2
  : >"$CALLS"
  rm -f "$work/bin/npm"
  if [ "$3" = yes ]; then fake npm; fi
  PATH="$work/bin" "$(command -v bash)" "$work/tree/scripts/bootstrap" >/dev/null
}
expect() {  # name, what the calls must match (grep -E), how many lines
  local count
  count=$(grep -cE "$2" "$work/$1.calls" || true)
  if [ "$count" -ne "$3" ]; then
    echo "$1: $3 calls like '$2' expected, got $count:"
    tail -n 3 "$work/$1.calls"
    fail=1
  fi
}

run complete "" yes
expect complete '^dpkg-query' 1
expect complete '^(apt-get|sudo)' 0

run missing "libheif-dev npm" no
expect missing '^dpkg-query' 1
expect missing '^apt-get update' 1
expect missing '^apt-get install .* libheif-dev npm$' 1
expect missing '^apt-get' 2
[ "$(grep -m1 '^apt-get' "$work/missing.calls")" = "apt-get update -qq" ] || { echo "missing: install before update"; fail=1; }
exit $fail
