#!/usr/bin/env bash
# Installs what is missing and builds into ./build (or $TAMREL_BUILD_DIR):
# everything, or only the targets named (e.g. `samples`: the host, the
# plug-ins and the sample-layer tool, without the tests).
# Usage: scripts/build.sh [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAMREL_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${TAMREL_BUILD_TYPE:-RelWithDebInfo}" ${TAMREL_CMAKE_ARGS:-} >/dev/null
targets=()
if (($#)); then targets=(--target "$@"); fi
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
