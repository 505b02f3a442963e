#!/usr/bin/env bash
# Runs a menu item on a document file with both builds and compares them: the Linux kivhost with the Linux
# module, and the Windows FINALE.EXE with the Windows module under Wine (with a virtual display). What they
# print and the documents they write must be the same, and every text of the dialogs it shows must fit.
#
#   wine_run.sh <linux build> <windows build> <module path below the build tree> <document.json>
#               [kivhost run options]...
set -uo pipefail
linux=${1:?linux build}
windows=${2:?windows build}
module=${3:?module path}
document=${4:?document}
shift 4

source "$(dirname "$0")/wine_common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=$("$linux/standin/app/kivhost" run "$linux/$module" --doc "$document" \
           --out "$work/linux.json" "$@") || { echo "kivhost failed: $expected"; exit 1; }

# FINALE.EXE also measures every dialog the module shows, with the texts it set (--fit).
actual=$(finale "$windows" run "$windows/$module" --doc "$document" --out "$work/windows.json" --fit "$@")
status=$?
if [ $status -ne 0 ] || [ "$actual" != "$expected" ]; then
  echo "FINALE.EXE under Wine (exit $status) printed something else than kivhost:"
  diff <(echo "$expected") <(echo "$actual")
  finale_errors "$windows"
  exit 1
fi
if ! diff <(tr -d '\r' < "$work/windows.json") "$work/linux.json"; then
  echo "FINALE.EXE under Wine wrote another document than kivhost"
  exit 1
fi
echo "$actual"
echo "same output and document on both builds"
