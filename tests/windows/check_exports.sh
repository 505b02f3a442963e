#!/usr/bin/env bash
# Checks the Windows build: every module of the build's list (plug-ins and test modules) is there as a
# 64-bit Windows DLL that exports exactly the entry points and imports only DLLs that every Windows machine
# has.
#
#   check_exports.sh <windows build dir> <list of modules (kiv-modules.txt)> "<entry points>"
set -uo pipefail
build=${1:?windows build dir}
list=${2:?list of modules}
entry_points=${3:?entry points}
objdump=x86_64-w64-mingw32-objdump

expected=$(tr ' ' '\n' <<<"$entry_points" | sort | tr '\n' ' ' | sed 's/ $//')
system_dll='^(kernel32|user32|gdi32|advapi32|msvcrt|shell32|ole32|comctl32|comdlg32|ucrtbase|api-ms-win-.*)\.dll$'

modules=()
while read -r _ path _; do
  modules+=("$build/$path")
done <"$list"
[ ${#modules[@]} -gt 0 ] || { echo "no modules in $list"; exit 1; }

failed=0
for module in "${modules[@]}"; do
  if [ ! -f "$module" ]; then
    echo "MISSING $module (build the windows preset first)"
    failed=1
    continue
  fi
  dump=$($objdump -p "$module")
  if ! grep -q 'pei-x86-64' <<<"$($objdump -f "$module")"; then
    echo "FAIL $module: not a 64-bit Windows module"
    failed=1
  fi
  exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {table = 1; next}
                 table && /^[[:space:]]*\[/ {print $NF; next}
                 table {table = 0}' <<<"$dump" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$exports" != "$expected" ]; then
    echo "FAIL $module exports: $exports"
    failed=1
  fi
  while read -r dll; do
    if ! grep -Eqi "$system_dll" <<<"$dll"; then
      echo "FAIL $module imports $dll, which Windows does not have"
      failed=1
    fi
  done < <(awk '/DLL Name:/ {print tolower($3)}' <<<"$dump")
  [ $failed -eq 0 ] && echo "ok $(basename "$module"): $(awk '/DLL Name:/ {printf "%s ", $3}' <<<"$dump")"
done
exit $failed
