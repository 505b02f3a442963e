#!/usr/bin/env bash
# FINALE.EXE of the Windows build under Wine, with the arguments given, as the other Wine checks run it.
#
#   wine_finale.sh <windows build> <FINALE.EXE arguments>...
set -uo pipefail
windows=${1:?windows build}
shift
source "$(dirname "$0")/wine_common.sh"
finale "$windows" "$@"
