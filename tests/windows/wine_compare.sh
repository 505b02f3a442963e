#!/usr/bin/env bash
# Runs the same stand-in host command on both builds and compares what they print: the Linux kivhost with
# the Linux modules, and the Windows FINALE.EXE with the Windows modules under Wine (with a virtual display,
# since the host creates a real window with its menu bar).
#
#   wine_compare.sh <linux build> <windows build> <command> [--<option> <value>]...
#                   <module path below the build tree>...
set -uo pipefail
linux=${1:?linux build}
windows=${2:?windows build}
command=${3:?command}
shift 3

source "$(dirname "$0")/wine_common.sh"

options=()
while [ $# -ge 2 ] && [[ $1 == --* ]]; do
  options+=("$1" "$2")
  shift 2
done
linux_modules=()
windows_modules=()
for module in "$@"; do
  linux_modules+=("$linux/$module")
  windows_modules+=("$windows/$module")
done

expected=$("$linux/standin/app/kivhost" "$command" "${options[@]}" "${linux_modules[@]}") || { echo "kivhost failed"; exit 1; }

actual=$(finale "$windows" "$command" "${options[@]}" "${windows_modules[@]}")
status=$?
if [ $status -ne 0 ] || [ "$actual" != "$expected" ]; then
  echo "FINALE.EXE under Wine (exit $status) printed something else than kivhost:"
  diff <(echo "$expected") <(echo "$actual")
  finale_errors "$windows"
  exit 1
fi
echo "$actual"
echo "same output on both builds"
