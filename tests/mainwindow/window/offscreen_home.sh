# Sourced by the program runs: a home folder of their own (removed at exit) and a fail helper.
# $1 is the program, $2 the folder for the pictures.
program="$1"
pictures="$2"
mkdir -p "$pictures"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
       XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" XDG_DOCUMENTS_DIR="$home/Documents"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

fail() { echo "FAIL: $*" >&2; exit 1; }
