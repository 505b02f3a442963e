#!/usr/bin/env bash
# Opens every dialog of every module of the Windows build with Windows' own dialog manager and fonts
# (FINALE.EXE fit, under Wine with a virtual display), in English and in Spanish, each in a session of that
# language, and requires every control's text to fit its control and no two controls to overlap unless one
# is a group box around the other. This is the check that a Spanish text, usually longer, is not cut on a
# user's screen.
#
#   wine_dialog_fit.sh <windows build>
set -uo pipefail
windows=${1:?windows build}
source "$(dirname "$0")/wine_common.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

modules=()
for def in "$source_dir"/tests/testplugin/*.def; do modules+=("$(module_path "$windows" "$(basename "$def" .def)")"); done
for dir in "$source_dir"/plugins/*/; do
  [ -f "$dir/CMakeLists.txt" ] && modules+=("$(module_path "$windows" "$(basename "$dir")")")
done

failed=0
for language in "C 0x0409" "es_ES.UTF-8 0x0C0A"; do
  set -- $language
  echo "== $1"
  LANG=$1 finale "$windows" fit --language "$2" "${modules[@]}" || failed=1
done
exit $failed
