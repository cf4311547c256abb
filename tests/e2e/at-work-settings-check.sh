#!/usr/bin/env bash
# The table of settings that show each plug-in at work stays in step with
# the plug-ins: every plug-in built has one line, every line renders (a
# renamed parameter or a bad value fails), and every picture at work differs
# from the one with default parameters (and, where the line brings its own
# input, from that input put through the defaults).
# Usage: at-work-settings-check.sh HOST SAMPLE-LAYERS PLUGIN-DIR TABLE
set -uo pipefail
host="$(realpath "$1")" sampleLayers="$(realpath "$2")" pluginDir="$(realpath "$3")" table="$(realpath "$4")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$sampleLayers" "$work" || { echo "tamrel-sample-layers failed"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

declare -A lines
while read -r name rest; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  [[ -n "${lines[$name]+set}" ]] && fail "$name has two lines"
  lines["$name"]="$rest"
done <"$table"

# One plug-in's two renders and their comparison; its failures go to
# standard output.
check() {
  local name="$1"
  local args input
  mapfile -t args < <(xargs -r printf '%s\n' <<<"${lines[$name]}")
  input=()
  for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
    [[ "${args[i]}" == -i || "${args[i]}" == --input ]] && input=(-i "${args[i + 1]}")
  done
  if ! (cd "$work" && "$host" render "$name" "${args[@]}" -o "$work/$name-at-work.png") >"$work/$name.log" 2>&1; then
    echo "FAIL: $name at work does not render: $(grep -v '^OpenGL\|^$' "$work/$name.log" | tail -n 2)"
    return
  fi
  (cd "$work" && "$host" render "$name" "${input[@]}" -o "$work/$name.png") >/dev/null 2>&1 \
    || { echo "FAIL: $name with defaults does not render"; return; }
  cmp -s "$work/$name.png" "$work/$name-at-work.png" && echo "FAIL: $name at work draws the same picture as with its defaults"
}

# The plug-ins side by side: each render is a process of its own that
# mostly waits on its start-up.
built=0
for so in "$pluginDir"/*.so; do
  name="$(basename "$so" .so)"
  built=$((built + 1))
  if [[ -z "${lines[$name]+set}" ]]; then
    fail "$name has no line in $(basename "$table")"
    continue
  fi
  check "$name" >"$work/$name.result" &
done
wait
for result in "$work"/*.result; do
  [[ -e "$result" ]] || continue
  while read -r line; do
    echo "$line"
    failures=$((failures + 1))
  done <"$result"
done
for name in "${!lines[@]}"; do
  [[ -f "$pluginDir/$name.so" ]] || fail "$name has a line but no plug-in was built"
done
((built > 0)) || fail "no plug-in in $pluginDir"
echo "$built plug-ins, $failures failures"
((failures == 0))
