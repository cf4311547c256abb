#!/usr/bin/env bash
# Renders the reference set (scripts/reference-settings.txt: the sample frame
# through every plug-in with its defaults and two settings, deep colour at 16
# and 32 bits) through two builds and compares each pair of pictures: the
# largest and mean difference in levels of premultiplied RGBA and the number
# of pixels off by more than one level. Exits 1 when any picture differs by
# more than LEVELS (default 1) somewhere, or a render fails in one build only.
#
#   ./scripts/compare-builds.sh BUILD_A BUILD_B [LEVELS]
# e.g. a build of the last release beside today's:
#   git worktree add /tmp/before main~5 && (cd /tmp/before && cmake -S . -B build && cmake --build build -j)
#   ./scripts/compare-builds.sh /tmp/before/build build
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
a="$(cd "$1" && pwd)"
b="$(cd "$2" && pwd)"
levels="${3:-1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

render() {   # BUILD OUT ARGS...
  local build="$1" out="$2"
  shift 2
  TAMREL_PLUGIN_PATH="$build/plugins" "$build/tamrel-host" render "$@" -o "$out" >/dev/null 2>"$out.err"
}

status=0
n=0
while IFS= read -r line; do
  case "$line" in "" | \#*) continue ;; esac
  n=$((n + 1))
  eval "set -- $line"
  render "$a" "$work/$n-a.png" "$@"
  ra=$?
  render "$b" "$work/$n-b.png" "$@"
  rb=$?
  if [ $ra -ne 0 ] || [ $rb -ne 0 ]; then
    if [ $ra -ne $rb ]; then
      printf '%-90s render fails in one build only: %s\n' "$line" "$(tail -n1 "$work/$n-a.png.err" "$work/$n-b.png.err" | tr '\n' ' ')"
      status=1
    else
      printf '%-90s fails in both builds\n' "$line"
    fi
    continue
  fi
  result="$(python3 "$root/scripts/compare-png.py" "$work/$n-a.png" "$work/$n-b.png" "$levels")" || status=1
  printf '%-90s %s\n' "$line" "$result"
done <"$root/scripts/reference-settings.txt"
exit $status
