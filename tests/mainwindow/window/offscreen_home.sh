# Sourced by the program runs: a run folder of their own (removed at exit) below the build's, with the
# home and the temporary folder, so the program's folder tree and file list show only this run's
# files; and a fail helper. $1 is the program, $2 the folder for the pictures, $3 the run folder's
# name without its unique ending.
program="$1"
pictures="$2"
mkdir -p "$pictures" "$(dirname "$3")"
run="$(mktemp -d "$3-XXXXXX")"
# The runtime folder holds the program's socket, whose path must stay short: one of its own in the
# system's temporary folder, which the program never lists.
runtime="$(mktemp -d)"
trap 'rm -rf "$run" "$runtime"' EXIT
home="$run/home"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
       XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$runtime" XDG_DOCUMENTS_DIR="$home/Documents" \
       TMPDIR="$run/tmp"
mkdir -p "$home" "$TMPDIR"
# The map page reaches nothing on the internet: its requests go to a proxy that is not there.
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --proxy-server=127.0.0.1:9"

fail() { echo "FAIL: $*" >&2; exit 1; }
