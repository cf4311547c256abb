#!/usr/bin/env bash
# Every plug-in must export exactly one function, EntryPointFunc; everything
# else (the engine compiled into it, static libraries) stays hidden.
set -euo pipefail
status=0
count=0
for dir in "$@"; do
  for so in "$dir"/*.so; do
    [ -e "$so" ] || continue
    count=$((count + 1))
    exported="$(nm -D --defined-only "$so" | awk '$2 ~ /^[TtWwDdBbVvuiR]$/ {print $3}' \
      | grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' || true)"
    if [ "$exported" != "EntryPointFunc" ]; then
      echo "FAIL $so exports:"; echo "$exported" | head -20
      status=1
    else
      echo "ok   $so"
    fi
  done
done
if [ "$count" = 0 ]; then echo "no plug-ins found"; exit 1; fi
exit $status
