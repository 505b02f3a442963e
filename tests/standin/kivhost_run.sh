#!/usr/bin/env bash
# kivhost run end to end: runs a menu item on a document file and checks what kivhost printed and the
# document it wrote.
#
#   kivhost_run.sh <kivhost> <module.fxt> <document.json> <out.json> <expected output> <expected text in out>
#                  [kivhost run options]...
set -uo pipefail
kivhost=$1 module=$2 document=$3 out=$4 printed=$5 written=$6
shift 6
rm -f "$out"
actual=$("$kivhost" run "$module" --doc "$document" --out "$out" "$@") || { echo "kivhost failed:"; echo "$actual"; exit 1; }
echo "$actual"
[ "$actual" == "$printed" ] || { echo "expected to print:"; echo "$printed"; exit 1; }
grep -qF -- "$written" "$out" || { echo "the document written lacks: $written"; cat "$out"; exit 1; }
echo "kivhost run: as expected"
