#!/usr/bin/env bash
# Our plug-ins next to the CPU filters people use instead (ffmpeg), on the
# same 1920x1080 frame, in one go: our warm median per frame (tamrel-host
# bench) against ffmpeg's time per frame with its default threads, and the
# ratio. Installs ffmpeg from Debian if missing. Timings only; nothing is
# checked, so it is not part of the tests.
#
#   ./scripts/bench-peers.sh [FRAMES]      (default 30 frames of ours)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAMREL_BUILD_DIR:-$root/build}"
host="$build/tamrel-host"
frames="${1:-30}"

if ! command -v ffmpeg >/dev/null; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends ffmpeg
fi
[ -x "$host" ] || "$root/scripts/build.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -f lavfi -i "testsrc2=size=1920x1080:rate=1" -frames:v 1 "$work/frame.png"
# A 512x512 look-up image, the same for both sides.
ffmpeg -v error -f lavfi -i "haldclutsrc=level=8" -frames:v 1 "$work/lut.png"

# ffmpeg's time per frame: the difference between runs of 10 and 110 frames
# of the frame held in memory (the loop filter), each the best of three, so
# start-up and decoding drop out.
ffmpeg_run() {   # FRAMES EXTRA_INPUT FILTERGRAPH -> seconds
  local n="$1" extra="$2" graph="$3" best="" start end t
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    # shellcheck disable=SC2086
    ffmpeg -v error -i "$work/frame.png" $extra \
      -filter_complex "[0:v]loop=loop=$((n - 1)):size=1:start=0,format=rgba[in];$graph" \
      -frames:v "$n" -f null - </dev/null
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    best=$(awk -v t="$t" -v best="$best" 'BEGIN { print (best == "" || t < best) ? t : best }')
  done
  echo "$best"
}
ffmpeg_ms() {    # EXTRA_INPUT FILTERGRAPH -> ms per frame
  local small big
  small=$(ffmpeg_run 10 "$1" "$2")
  big=$(ffmpeg_run 110 "$1" "$2")
  awk -v s="$small" -v b="$big" 'BEGIN { print (b - s) * 1000 / 100 }'
}
ours_ms() {      # PLUGIN ARGS... -> warm median ms
  "$host" bench "$@" -i "$work/frame.png" --frames "$frames" 2>/dev/null |
    sed -n 's/.*warm median \([0-9.]*\) ms.*/\1/p'
}

printf '%-34s %10s  %-40s %10s  %6s\n' "ours" "ms" "ffmpeg" "ms" "ratio"
compare() {      # LABEL PEER_LABEL EXTRA_INPUT FILTERGRAPH -- PLUGIN ARGS...
  local label="$1" peer="$2" extra="$3" graph="$4"
  shift 5
  local a b
  a=$(ours_ms "$@")
  b=$(ffmpeg_ms "$extra" "$graph")
  printf '%-34s %10.1f  %-40s %10.1f  %5.1fx\n' "$label" "$a" "$peer" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')"
}

compare "Alvora (defaults)" "colorkey" "" "[in]colorkey=0x00FF00:0.3:0.1" -- Alvora
compare "Prismet (Shift Distance 10)" "rgbashift" "" "[in]rgbashift=rh=10:bh=-10" -- Prismet -p "Shift Distance=10"
compare "Tintorra (Hue 30, Saturation 1.5)" "huesaturation" "" "[in]huesaturation=hue=30:saturation=0.5" \
  -- Tintorra -p "Hue Value=30" -p Saturation=1.5
compare "Gradelle (512x512 look-up)" "haldclut" "-i $work/lut.png" "[in][1:v]haldclut" \
  -- Gradelle --layer "Look Up Layer=$work/lut.png"
compare "Istrel (defaults)" "quarter-res scale+gblur" "" \
  "[in]scale=iw/4:ih/4,gblur=sigma=4,scale=1920:1080" -- Istrel
compare "Elvanne (defaults)" "threshold+gblur+screen" "" \
  "[in]split[a][b];[b]lutrgb=r='if(gt(val,204),val,0)':g='if(gt(val,204),val,0)':b='if(gt(val,204),val,0)',gblur=sigma=20[g];[a][g]blend=all_mode=screen" \
  -- Elvanne
compare "Smoothel (Blur Scale 9)" "bilateral" "" "[in]bilateral=sigmaS=9:sigmaR=0.1" -- Smoothel -p "Blur Scale=9"
compare "Smoothel (Blur Scale 0)" "bilateral" "" "[in]bilateral=sigmaS=9:sigmaR=0.1" -- Smoothel
