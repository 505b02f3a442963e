#!/usr/bin/env bash
# Every plug-in loaded at once: the plug-in menu they make together, then a user's working day with them
# (kivhost day); what kivhost prints and the documents it writes must be the stored ones. With a Windows build, FINALE.EXE under Wine plays the same day with the
# Windows modules and must print and write the same.
#
#   working_day.sh <linux build> <day folder> <second document> [<windows build>]
#
# To store a new expected day after the script or a plug-in changed on purpose, run it with KIV_STORE_DAY=1:
# the Linux run's menu, output and documents replace the stored ones (check the difference before committing it).
set -uo pipefail
linux=${1:?linux build}
day=${2:?day folder}
second=${3:?second document}
windows=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The modules of the build, in the order the host starts them (their file names sorted).
modules() {  # <build>
  find "$1/plugins" -name '*.fxt' -not -path '*/CMakeFiles/*' | awk -F/ '{print $NF" "$0}' | sort | cut -d' ' -f2
}
run_day() {  # <build> <program and command>... : prints, writes $work/<tag>-1.json and -2.json
  local build=$1 tag=$2
  shift 2
  mapfile -t fxts < <(modules "$build")
  "$@" "${fxts[@]}" --doc "$day/working-day.json" --doc "$second" --script "$day/working-day.txt" \
    --language en --out "$work/$tag-1.json" --out "$work/$tag-2.json"
}

menu() {  # <build> <program>...
  local build=$1
  shift
  mapfile -t fxts < <(modules "$build")
  "$@" list --language en "${fxts[@]}" | sed -n '/^The plug-in menu:/,$p'
}
linux_menu=$(menu "$linux" "$linux/standin/app/kivhost") || { echo "kivhost list failed:"; echo "$linux_menu"; exit 1; }
# Installed together in one plug-in folder they all load; beside a folder of another installation of these
# plug-ins ("Transpose") every one of them refuses to.
installed() {  # <build>: the folder the modules were copied into, one line a module
  local folder=$work/$(basename "$1")/Plug-ins/Kiv
  mkdir -p "$folder"
  modules "$1" | xargs -I{} cp {} "$folder/"
  echo "$folder"
}
folder=$(installed "$linux")
count=$(ls "$folder"/*.fxt | wc -l)
"$linux/standin/app/kivhost" list --language en "$folder"/*.fxt >/dev/null ||
  { echo "the modules installed in one folder did not all load"; exit 1; }
mkdir "$folder/Transpose"
refused=$("$linux/standin/app/kivhost" list --language en "$folder"/*.fxt | grep -c ': refused to load ')
[ "$refused" = "$count" ] || { echo "beside another installation, $refused of $count modules refused to load"; exit 1; }

linux_out=$(run_day "$linux" linux "$linux/standin/app/kivhost" day) || {
  echo "kivhost day failed:"; echo "$linux_out"; exit 1; }
if [ "${KIV_STORE_DAY:-}" = 1 ]; then
  echo "$linux_menu" >"$day/expected-menu.txt"
  echo "$linux_out" >"$day/expected-output.txt"
  cp "$work/linux-1.json" "$day/expected-score.json"
  cp "$work/linux-2.json" "$day/expected-second.json"
  echo "stored the day's output and documents in $day"
  exit 0
fi
failed=0
diff <(echo "$linux_menu") "$day/expected-menu.txt" >/dev/null ||
  { echo "the plug-in menu is not the expected one:"; diff "$day/expected-menu.txt" <(echo "$linux_menu"); failed=1; }
diff <(echo "$linux_out") "$day/expected-output.txt" >/dev/null ||
  { echo "kivhost day printed something else than expected:"; diff "$day/expected-output.txt" <(echo "$linux_out"); failed=1; }
diff -q "$work/linux-1.json" "$day/expected-score.json" >/dev/null ||
  { echo "the score of the day is not the expected one:"; diff "$day/expected-score.json" "$work/linux-1.json" | head -40; failed=1; }
diff -q "$work/linux-2.json" "$day/expected-second.json" >/dev/null ||
  { echo "the second score of the day is not the expected one:"; diff "$day/expected-second.json" "$work/linux-2.json" | head -40; failed=1; }
[ $failed = 0 ] || exit 1
echo "$linux_out"
echo "the day printed and wrote what is expected"
[ -n "$windows" ] || exit 0

source "$(dirname "$0")/../windows/wine_common.sh"
windows_menu=$(menu "$windows" finale "$windows")
[ "$windows_menu" == "$linux_menu" ] ||
  { echo "FINALE.EXE under Wine made another plug-in menu:"; diff <(echo "$linux_menu") <(echo "$windows_menu"); exit 1; }
windows_out=$(run_day "$windows" windows finale "$windows" day)
status=$?
if [ $status -ne 0 ] || [ "$windows_out" != "$linux_out" ]; then
  echo "FINALE.EXE under Wine (exit $status) printed something else than kivhost:"
  diff <(echo "$linux_out") <(echo "$windows_out")
  exit 1
fi
for n in 1 2; do
  diff <(tr -d '\r' <"$work/windows-$n.json") "$work/linux-$n.json" >/dev/null ||
    { echo "FINALE.EXE under Wine wrote another document $n than kivhost"; exit 1; }
done
echo "same output and documents under Wine"
