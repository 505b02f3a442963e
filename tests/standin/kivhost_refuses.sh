#!/usr/bin/env bash
# What a user gets wrong on kivhost's command line, each refused with a clear message, the exit status of
# its kind (2: the command line can't be read; 1: the run can't be done) and no document written.
#
#   kivhost_refuses.sh <kivhost> <capo.fxt> <rafter.fxt> <fixtures dir> <kivtest_music.fxt>
set -uo pipefail
kivhost=$1 capo=$2 rafter=$3 fixtures=$4 music=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo '{"kiv-document": 1, "staves": [1], "measures": [{"count": 2}], "musik": [{"staff": 1, "measure": 1, "entries": "4 4 4 4"}]}' >"$work/misspelt.json"
echo '{"kiv-document": 1, "staves": [1], "measures": [{"count": 2}], "music": [{"staff": 1, "measure": 1, "entries": "8 8 8 8 8 8 8 8"}]}' >"$work/plain.json"
echo '{"kiv-document": 1, "staves": [1], "measures": [{"count": 2, "time": [4294967300, 1024]}]}' >"$work/wraps.json"
printf '{"kiv-document": 1,\n "staves": [1' >"$work/cut.json"
echo '{"kiv-registry": 1, "values": [{"key": "Software\\Kiv", "name": "A", "bytes": 1}]}' >"$work/registry.json"
out=$work/out.json

failed=0
# expect <status> <text it prints> <kivhost arguments>...
expect() {
  local status=$1 text=$2
  shift 2
  rm -f "$out"
  local printed actual
  printed=$("$kivhost" "$@" 2>&1)
  actual=$?
  if [ "$actual" != "$status" ] || [[ $printed != *"$text"* ]] || [ -e "$out" ]; then
    echo "FAIL: kivhost $*"
    echo "  expected exit status $status, a message with: $text, and no $out"
    echo "  exit status $actual$([ -e "$out" ] && echo ", wrote $out"), printed:"
    sed 's/^/    /' <<<"$printed"
    failed=1
  else
    echo "ok: $text"
  fi
}

run=(run "$capo" --doc "$fixtures/documents/capo.json" --out "$out" --language en)
expect 2 '--item takes a menu item'"'"'s number, 0 to 9999, not "x"' "${run[@]}" --item x
expect 2 '--language takes en or es, not "fr"' "${run[@]}" --language fr
expect 2 '--wait takes milliseconds, 0 to 999999999, not "soon"' "${run[@]}" --wait soon
expect 2 '--choose takes <dialog>:<control>=<item>, as 22200:1008=Major Third, not "22200:1008"' \
  "${run[@]}" --choose 22200:1008
expect 2 '--press takes <dialog>:<control>' "${run[@]}" --press
expect 2 'unknown option --bogus' "${run[@]}" --bogus 1
expect 2 "$work/missing.txt: no such script file" "${run[@]}" --script "$work/missing.txt"
expect 2 "$work: it is a folder, not a script file" "${run[@]}" --script "$work"
expect 2 'run needs --doc <in.json> and --out <out.json>' run "$capo" --doc "$fixtures/documents/capo.json"
expect 2 '--language takes en or es, not "de"' list --language de "$capo"
expect 2 'no command is named "lsit"' lsit "$capo"
expect 1 'a document has no member "musik"' run "$rafter" --doc "$work/misspelt.json" --out "$out"
# A number out of its range, JSON cut short and a value of the wrong kind: each said with its place.
expect 1 "measures[0].time[0]: a time signature's beats is a whole number from 1 to 32767, not 4294967300" \
  run "$rafter" --doc "$work/wraps.json" --out "$out"
expect 1 "$work/cut.json: not JSON: line 2, column 14: syntax error" run "$rafter" --doc "$work/cut.json" --out "$out"
expect 1 "$work/registry.json: values[0].bytes: a value's bytes are a text of whole bytes in hex" \
  run "$rafter" --doc "$work/plain.json" --out "$out" --registry "$work/registry.json"
expect 1 'the selection is reversed: it begins after it ends' \
  run "$rafter" --doc "$fixtures/documents/rafter.json" --out "$out" --select 1:2.0-1:1.end
expect 1 'rafter.fxt item 0, "Rafter", is disabled: it needs a selection (--select)' \
  run "$rafter" --doc "$work/plain.json" --out "$out"
# A position past its measure's end (4/4: 4096 EDU), at either end of the selection.
expect 1 '--select 1:2.5000-1:2.end: position 5000 is past the end of measure 2 on staff 1: a position takes 0 to 4096 (EDU from the measure'"'"'s start) or "end"' \
  run "$rafter" --doc "$fixtures/documents/rafter.json" --out "$out" --select 1:2.5000-1:2.end
expect 1 'position 4097 is past the end of measure 1 on staff 2' \
  run "$rafter" --doc "$fixtures/documents/rafter.json" --out "$out" --select 1:1.0-2:1.4097
# A document file that is a folder, or isn't there; a module that can't be loaded, each with why.
expect 1 "$work: it is a folder, not a document file (.json)" run "$rafter" --doc "$work" --out "$out"
expect 1 "$work: it is a folder, not a document file (.json)" check "$work"
expect 1 "$work/none.json: there is no such file" run "$rafter" --doc "$work/none.json" --out "$out"
mkdir -p "$work/Plug-ins/Kiv/Transpose"
cp "$rafter" "$work/Plug-ins/Kiv/"
for command in run day; do
  [ $command = day ] && printf 'select 1:1.0-1:1.end\n' >"$work/day.txt"
  modules=(--doc "$work/plain.json" --out "$out")
  [ $command = day ] && modules+=(--script "$work/day.txt")
  expect 1 "$work/none.fxt: cannot be loaded: there is no such file" $command "$work/none.fxt" "${modules[@]}"
  expect 1 "$work/Plug-ins: cannot be loaded: it is a folder, not a module (.fxt)" $command "$work/Plug-ins" "${modules[@]}"
  expect 1 "$work/plain.json: cannot be loaded: it is not a module the host can load (a plug-in's .fxt)" \
    $command "$work/plain.json" "${modules[@]}"
  expect 1 "$work/Plug-ins/Kiv/rafter.fxt: refused to load" $command "$work/Plug-ins/Kiv/rafter.fxt" "${modules[@]}"
done
expect 1 "$work/plain.json: cannot be loaded: it is not a module the host can load (a plug-in's .fxt)" \
  list "$work/plain.json"
# What goes to stdout and what goes to stderr come in the order they happened, into a pipe as on a terminal.
printed=$("$kivhost" "${run[@]}" --choose "22200:1008=No Such Interval" --press 22200:1 2>&1)
in_order=$'capo.fxt item 0: Transpose... (answer 0)\nviolation: dialog 22200: control 1008 has no item "No Such Interval"\n--choose 22200:1008=No Such Interval: the run stopped there; nothing was written'
if [ "$printed" != "$in_order" ]; then
  echo "FAIL: stdout and stderr out of order:"
  diff <(echo "$in_order") <(echo "$printed")
  failed=1
else
  echo "ok: stdout and stderr in the order they happened"
fi

# What a run or a day writes is checked first: an unsound document is reported violation by violation and
# nothing is written, unless --allow-unsound says that the document is meant to be so. A document that was
# unsound as it was read is said to be so, with its violations, not to have been made so by the run.
unsound=$fixtures/documents/unsound.json
voice="unsound as read: $unsound: staff 1, measure 1, layer 1, entry 3: the first voice runs to 5120 EDU, past the measure's 4096"
expect 1 "$voice" run "$rafter" --doc "$unsound" --out "$out" --select 1:2.0-1:2.end
expect 1 'the document was unsound as it was read, and the run left it so; nothing was written (--allow-unsound writes documents meant to be unsound)' \
  run "$rafter" --doc "$unsound" --out "$out" --select 1:2.0-1:2.end
printf 'select 1:2.0-1:2.end\nmenu rafter.fxt 0\n' >"$work/day.txt"
expect 1 "$voice" day "$rafter" --doc "$work/plain.json" --doc "$unsound" --out "$work/plain-out.json" --out "$out" \
  --script "$work/day.txt"
expect 1 'a document was unsound as it was read, and the day left it so; nothing was written' day "$rafter" \
  --doc "$work/plain.json" --doc "$unsound" --out "$work/plain-out.json" --out "$out" --script "$work/day.txt"
# A sound document that the run makes unsound (the test plug-in raises a tie's first note only).
echo '{"kiv-document": 1, "staves": [1], "measures": [{"count": 2}], "music": [{"staff": 1, "measure": 1, "entries": "1:c5~"}, {"staff": 1, "measure": 2, "entries": "1:~c5"}]}' >"$work/tie.json"
expect 1 "unsound: $work/tie.json: staff 1, measure 2, layer 1, entry 2: note 1 ends a tie that no note of its pitch in entry 1 starts" \
  run "$music" --doc "$work/tie.json" --out "$out" --select 1:1.0-1:1.end --item 1
expect 1 'the run left the document unsound; nothing was written (--allow-unsound writes documents meant to be unsound)' \
  run "$music" --doc "$work/tie.json" --out "$out" --select 1:1.0-1:1.end --item 1
[ -e "$work/plain-out.json" ] && { echo "FAIL: the day wrote its sound document beside an unsound one"; failed=1; }
for command in run day; do
  rm -f "$out"
  if [ $command = run ]; then
    printed=$("$kivhost" run "$rafter" --doc "$unsound" --out "$out" --select 1:2.0-1:2.end --allow-unsound 2>&1)
  else
    printed=$("$kivhost" day "$rafter" --doc "$unsound" --out "$out" --script "$work/day.txt" --allow-unsound 2>&1)
  fi
  if [ $? != 0 ] || [ ! -e "$out" ] || [[ $printed != *"$voice"* ]]; then
    echo "FAIL: kivhost $command --allow-unsound: the unsound document reported and written, exit status 0:"
    echo "$printed"
    failed=1
  else
    echo "ok: $command --allow-unsound writes the unsound document"
  fi
done
# A step that fails stops the run there: Go is never pressed, nothing is transposed or written.
expect 1 'control 1008 has no item "No Such Interval"' "${run[@]}" --tick 22200:1006 \
  --choose "22200:1008=No Such Interval" --press 22200:1 --press 22200:2
expect 1 '--choose 22200:1008=No Such Interval: the run stopped there; nothing was written' "${run[@]}" \
  --choose "22200:1008=No Such Interval" --press 22200:1
expect 1 'there is no control 4242 to tick' "${run[@]}" --tick 22200:4242 --press 22200:1
expect 1 'dialog 22200: there is no control 4242 to show' "${run[@]}" --show 22200:4242
printed=$("$kivhost" "${run[@]}" --choose "22200:1008=No Such Interval" --press 22200:1 2>&1)
if [[ $printed == *"undo: Transpose"* ]]; then
  echo "FAIL: a step after the one that failed ran:"
  echo "$printed"
  failed=1
fi

# A working day (kivhost day): what it can't read, and a step it can't do, which stops the day unwritten.
day() {
  printf '%s\n' "$@" >"$work/day.txt"
}
days=(day "$capo" "$rafter" --doc "$fixtures/documents/capo.json" --out "$out" --language en --script "$work/day.txt")
day "select 1:1.0-1:1.end" "menu rafter.fxt 0"
expect 2 'day takes an --out for each --doc, in the same order' day "$capo" --doc "$fixtures/documents/capo.json" \
  --doc "$fixtures/documents/rafter.json" --out "$out" --script "$work/day.txt"
expect 2 'no step is named "select"' "${run[@]}" --script "$work/day.txt"
day "menu rafter.fxt"
expect 2 'menu takes a module'"'"'s file name, a menu item'"'"'s number and maybe shift' "${days[@]}"
day "select 1:1.0-1:1.end" "menu tether.fxt 0"
expect 1 'no module tether.fxt was loaded' "${days[@]}"
day "select 1:1.0-1:1.end" "undo"
expect 1 'there is nothing to undo' "${days[@]}"
day "document 3"
expect 1 'there is no open document 3' "${days[@]}"
day "select 1:1.0-1:1.end" "menu rafter.fxt 0" "menu capo.fxt 0" "press 22200:4242"
expect 1 'press 22200:4242: the day stopped there; nothing was written' "${days[@]}"
exit $failed
