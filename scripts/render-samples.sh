#!/usr/bin/env bash
# Installs what is missing, builds, and renders the built-in sample frame
# through every plug-in with its default parameters: one PNG per plug-in.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAMREL_BUILD_DIR:-$root/build}"
out="${1:-$root/out}"
"$root/scripts/build.sh"
mkdir -p "$out"
host="$build/tamrel-host"
status=0
for so in "$build"/plugins/*.so; do
  name="$(basename "$so" .so)"
  if "$host" render "$name" -o "$out/$name.png" >"$out/$name.log" 2>&1; then
    echo "rendered $out/$name.png"
  else
    echo "FAILED  $name (see $out/$name.log)"
    status=1
  fi
done
exit $status
