#!/usr/bin/env bash
# A day whose last step is an undo leaves the document as the shorter day without the undone command does:
# both days are played with kivhost day on the same document and modules, and the two documents written must
# be the same, but for the records named (preferences the user answered for, which no undo takes back).
#
#   undo_gives_back.sh <kivhost> <document> <shorter day> <day with the undo> <tag to pass over>... -- <module.fxt>...
set -uo pipefail
kivhost=${1:?kivhost}
document=${2:?document}
shorter=${3:?shorter day}
longer=${4:?day with the undo}
shift 4
passed=()
while [[ $# -gt 0 && $1 != -- ]]; do passed+=("$1"); shift; done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$kivhost" day "$@" --doc "$document" --script "$shorter" --language en --out "$work/shorter.json" \
  > "$work/shorter.txt" 2>&1 || { echo "the shorter day failed:"; cat "$work/shorter.txt"; exit 1; }
"$kivhost" day "$@" --doc "$document" --script "$longer" --language en --out "$work/longer.json" \
  > "$work/longer.txt" 2>&1 || { echo "the day with the undo failed:"; cat "$work/longer.txt"; exit 1; }
grep -q '^undone: ' "$work/longer.txt" || { echo "nothing was undone:"; cat "$work/longer.txt"; exit 1; }

# One record a line: the records passed over dropped, the commas that end a line ignored.
records() {  # <file>
  local line tag keep
  while IFS= read -r line; do
    keep=1
    for tag in "${passed[@]}"; do [[ $line == *"\"tag\":\"$tag\""* ]] && keep=0; done
    [[ $keep == 1 ]] && printf '%s\n' "${line%,}"
  done < "$1"
}
if ! diff <(records "$work/shorter.json") <(records "$work/longer.json") > "$work/diff.txt"; then
  echo "the undo left the document changed (< without the command, > after its undo):"
  cat "$work/diff.txt"
  echo "what the day with the undo printed:"
  cat "$work/longer.txt"
  exit 1
fi
echo "the undo gave the document back"
