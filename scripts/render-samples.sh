#!/usr/bin/env bash
# Installs what is missing, builds what the samples need (not the tests),
# and renders the built-in sample frame through every plug-in twice: with
# its default parameters (<Name>.png) and with the settings of
# scripts/at-work-settings.txt that make it do visible work
# (<Name>-at-work.png). index.html shows the two side by side.
# Usage: scripts/render-samples.sh [OUTPUT-FOLDER]   (default: out/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAMREL_BUILD_DIR:-$root/build}"
out="${1:-$root/out}"
settings="$root/scripts/at-work-settings.txt"
"$root/scripts/build.sh" samples
mkdir -p "$out"
out="$(cd "$out" && pwd)"
host="$build/tamrel-host"
status=0

# Pictures the settings name with -i and --layer (a look-up image, a grainy
# sample frame), made by the build; the at-work renders run in this folder.
layers="$out/layers"
mkdir -p "$layers"
"$build/tamrel-sample-layers" "$layers"

# render NAME FILE-STEM [tamrel-host render arguments...]
render() {
  local name="$1" stem="$2"
  shift 2
  if (cd "$layers" && "$host" render "$name" "$@" -o "$out/$stem.png") >"$out/$stem.log" 2>&1; then
    echo "rendered $out/$stem.png"
  else
    echo "FAILED  $name (see $out/$stem.log)"
    status=1
  fi
}

# Text for the page, escaped (the replacements are quoted so that bash
# takes their & literally).
html() {
  local text="$1"
  text="${text//&/"&amp;"}"
  text="${text//</"&lt;"}"
  text="${text//>/"&gt;"}"
  printf '%s' "${text//\"/"&quot;"}"
}

names=()
for so in "$build"/plugins/*.so; do
  name="$(basename "$so" .so)"
  names+=("$name")
  render "$name" "$name"
done

# The table: a plug-in's name, then its arguments, quoted as in a shell
# (xargs splits them without running anything).
declare -A atWork inputOf
while read -r name rest; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  mapfile -t args < <(xargs -r printf '%s\n' <<<"$rest")
  atWork["$name"]="$rest"
  for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
    if [[ "${args[i]}" == -i || "${args[i]}" == --input ]]; then inputOf["$name"]="${args[i + 1]}"; fi
  done
  render "$name" "$name-at-work" "${args[@]}"
done <"$settings"

{
  cat <<'EOF'
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Tamrel plug-ins at a glance</title>
<style>
body { font-family: sans-serif; margin: 1em; background: #f4f4f4; }
table { border-collapse: collapse; }
th, td { padding: 6px 10px; vertical-align: top; text-align: left; }
tr { border-bottom: 1px solid #ccc; }
img { width: 320px; display: block;
      background: repeating-conic-gradient(#ccc 0 25%, #fff 0 50%) 0 0 / 16px 16px; }
code { font-size: 85%; }
</style>
</head>
<body>
<h1>Tamrel plug-ins at a glance</h1>
<p>The built-in sample frame through every plug-in: with its default
parameters, and with settings that make it do visible work
(<code>scripts/at-work-settings.txt</code>).</p>
<table>
<tr><th>Plug-in</th><th>Default parameters</th><th>At work</th></tr>
EOF
  for name in "${names[@]}"; do
    printf '<tr><th>%s</th>\n' "$(html "$name")"
    printf '<td><img src="%s.png" alt="%s with its defaults"></td>\n' "$(html "$name")" "$(html "$name")"
    if [[ -n "${atWork[$name]+set}" ]]; then
      printf '<td><img src="%s-at-work.png" alt="%s at work"><code>%s</code>' \
        "$(html "$name")" "$(html "$name")" "$(html "${atWork[$name]}")"
      if [[ -n "${inputOf[$name]+set}" ]]; then
        printf '<br>input:<img src="layers/%s" alt="its input">' "$(html "${inputOf[$name]}")"
      fi
      printf '</td></tr>\n'
    else
      printf '<td>no settings in at-work-settings.txt</td></tr>\n'
    fi
  done
  printf '</table>\n</body>\n</html>\n'
} >"$out/index.html"
echo "wrote $out/index.html"

for name in "${names[@]}"; do
  if [[ -z "${atWork[$name]+set}" ]]; then
    echo "FAILED  $name has no line in $settings"
    status=1
  fi
done
exit $status
