#!/usr/bin/env bash
# Runs a menu item on a document file with both builds and compares them: the Linux kivhost with the Linux
# module, and the Windows FINALE.EXE with the Windows module under Wine (with a virtual display). What they
# print and the documents they write must be the same.
#
#   wine_run.sh <linux build> <windows build> <module name> <document.json> [kivhost run options]...
set -uo pipefail
linux=${1:?linux build}
windows=${2:?windows build}
name=${3:?module name}
document=${4:?document}
shift 4

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "wine64 is not installed"; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }

module_path() {  # <build> <name>
  if [ -f "$1/tests/testplugin/$2.fxt" ]; then echo "$1/tests/testplugin/$2.fxt"; else echo "$1/plugins/$2/$2.fxt"; fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=$("$linux/standin/app/kivhost" run "$(module_path "$linux" "$name")" --doc "$document" \
           --out "$work/linux.json" "$@") || { echo "kivhost failed: $expected"; exit 1; }

export WINEPREFIX="$windows/wineprefix" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
actual=$(xvfb-run -a "$wine" "$windows/standin/app/FINALE.EXE" run "$(module_path "$windows" "$name")" \
         --doc "$document" --out "$work/windows.json" "$@" 2>/dev/null | tr -d '\r')
status=$?
if [ $status -ne 0 ] || [ "$actual" != "$expected" ]; then
  echo "FINALE.EXE under Wine (exit $status) printed something else than kivhost:"
  diff <(echo "$expected") <(echo "$actual")
  exit 1
fi
if ! diff <(tr -d '\r' < "$work/windows.json") "$work/linux.json"; then
  echo "FINALE.EXE under Wine wrote another document than kivhost"
  exit 1
fi
echo "$actual"
echo "same output and document on both builds"
