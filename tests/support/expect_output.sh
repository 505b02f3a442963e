#!/usr/bin/env bash
# Runs a command as a test that passes only when the command ends with the exit status expected and what it
# prints (standard output and error) matches the pattern and not the refused one. ctest's own pass pattern
# ignores the exit status: a command that printed what was hoped for and then failed, or a script whose
# failure report quotes the expected line, would pass.
#
#   expect_output.sh <exit status> <pattern> <refused pattern, or ""> <command> [<argument>...]
#
# The patterns are POSIX extended regular expressions over the whole output ("." also matches a line end).
set -uo pipefail
status=${1:?exit status} pattern=${2?pattern} refused=${3?refused pattern}
shift 3
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
actual=$?
output=$(cat "$log"; echo .)  # its last line ends kept
output=${output%.}
printf '%s' "$output"
failed=0
if [ "$actual" != "$status" ]; then
  echo "expect_output: the command ended with exit status $actual, not $status"
  failed=1
fi
if ! [[ $output =~ $pattern ]]; then
  echo "expect_output: the output does not match: $pattern"
  failed=1
fi
if [ -n "$refused" ] && [[ $output =~ $refused ]]; then
  echo "expect_output: the output matches what it must not: $refused"
  failed=1
fi
exit $failed
