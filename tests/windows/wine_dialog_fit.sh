#!/usr/bin/env bash
# Opens every dialog of every module of the Windows build with Windows' own dialog manager and fonts
# (FINALE.EXE fit, under Wine with a virtual display), in English and in Spanish, each in a session of that
# language, and requires every control's text to fit its control and no two controls to overlap unless one
# is a group box around the other. This is the check that a Spanish text, usually longer, is not cut on a
# user's screen.
#
#   wine_dialog_fit.sh <windows build> <list of modules (kiv-modules.txt)>
set -uo pipefail
windows=${1:?windows build}
list=${2:?list of modules}
source "$(dirname "$0")/wine_common.sh"

modules=()
while read -r _ path _; do
  modules+=("$windows/$path")
done <"$list"
[ ${#modules[@]} -gt 0 ] || { echo "no modules in $list"; exit 1; }

failed=0
for language in "C 0x0409" "es_ES.UTF-8 0x0C0A"; do
  set -- $language
  echo "== $1"
  LANG=$1 finale "$windows" fit --language "$2" "${modules[@]}" || failed=1
done
exit $failed
