# What the Wine comparisons share (sourced): Wine and a virtual display, and running FINALE.EXE. A module is
# named by its path below either build tree (the same in both, from the build's list of modules).
# WINEPREFIX lives in the Windows build tree.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "wine64 is not installed"; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }

# Wine takes the user's language from the C library's locale, which LANG names: a locale the system lacks
# (a fresh Debian machine has only C.UTF-8) leaves Wine in English. Such a locale is made once from the
# definitions of the locales package into the build tree, and found there (LOCPATH).
use_locale() {  # <windows build>
  local name=${LANG:-C} folder="$1/locale"
  case $name in C | C.* | POSIX) return 0 ;; esac
  if [ "$(LC_ALL=$name locale charmap 2>/dev/null)" != UTF-8 ]; then
    if [ ! -f "$folder/$name/LC_CTYPE" ]; then
      local made
      made=$(mktemp -d "$1/locale-XXXXXX")
      localedef -i "${name%%.*}" -f UTF-8 "$made/$name" >/dev/null 2>&1
      [ -f "$made/$name/LC_CTYPE" ] || { echo "the locale $name can't be made (the locales package?)" >&2; return 1; }
      mkdir -p "$folder"
      rm -rf "${folder:?}/$name"
      mv "$made/$name" "$folder/$name"
      rm -rf "$made"
    fi
    export LOCPATH=$folder
  fi
}

# Windows draws dialogs in "MS Shell Dlg", which Wine draws in its own Tahoma (fonts-wine). Debian's Wine
# doesn't look for its fonts where the package puts them: without them in the prefix's font folder it
# draws in a substitute of other metrics, and the dialog-fit check would measure the wrong font.
use_fonts() {  # <wine prefix>
  local folder="$1/drive_c/windows/Fonts" font
  [ -e /usr/share/wine/fonts/tahoma.ttf ] || { echo "fonts-wine is not installed" >&2; return 1; }
  mkdir -p "$folder"
  for font in /usr/share/wine/fonts/*.ttf; do
    [ -e "$folder/${font##*/}" ] || ln -s "$font" "$folder/"
  done
}

# A prefix is made on its own before its first program runs, and the making waited for to its end. Wine
# marks a new prefix as up to date as it begins to make it, and makes it in a process of its own (wineboot)
# that outlives the program that started it: one cut short (its display gone with the program's xvfb-run, on
# a loaded machine where the making outlasts the program) leaves a prefix that starts no program ever after
# ("could not load kernel32.dll"). A prefix without the mark of a making that ended is made again.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
make_prefix() {  # <wine prefix> <display>
  local prefix=$1 display=$2 attempt
  for attempt in 1 2; do
    [ -f "$prefix/.kiv-made" ] && return 0
    rm -rf "$prefix"
    mkdir -p "$prefix"
    WINEPREFIX="$prefix" WINEDEBUG=-all xvfb-run -a -n "$display" bash -c \
      '"$0" wineboot --init >/dev/null 2>&1; "$1" -w' "$wine" "$wineserver" >/dev/null 2>&1
    [ -f "$prefix/drive_c/windows/system32/kernel32.dll" ] && touch "$prefix/.kiv-made"
  done
  [ -f "$prefix/.kiv-made" ] || { echo "the Wine prefix $prefix can't be made" >&2; return 1; }
}

lane_prefix() {  # <absolute windows build>: the Wine prefix of this check's lane
  if [ "${KIV_WINE_LANE:-0}" = 0 ]; then echo "$1/wineprefix"; else echo "$1/wineprefix-$KIV_WINE_LANE"; fi
}

finale() {  # <windows build> <arguments>...: FINALE.EXE under Wine, its output with Windows line ends undone
  local build
  build=$(cd "$1" && pwd)  # Wine needs an absolute prefix
  shift
  # The checks run in lanes (KIV_WINE_LANE, tests/CMakeLists.txt), each with a prefix of its own (lane 0 and a
  # run by hand: "wineprefix") and virtual displays of its own, from 99 + 20 a lane (xvfb-run -a takes the
  # first free one from there; two lanes starting a display at once never try the same number).
  local lane=${KIV_WINE_LANE:-0} prefix
  prefix=$(lane_prefix "$build")
  make_prefix "$prefix" $((99 + 20 * lane)) || return 1
  use_fonts "$prefix" || return 1
  use_locale "$build" || return 1
  # The plug-ins keep their settings and window positions in the registry, which Wine keeps in the prefix:
  # each run starts without them, as kivhost's own registry does (what --registry gives is written after).
  # Both run on the one virtual display (Wine's desktop stays with the display its first program had).
  WINEPREFIX="$prefix" WINEDEBUG=-all xvfb-run -a -n $((99 + 20 * lane)) bash -c \
    '"$0" reg delete "HKCU\Software\VLM" /f >/dev/null 2>&1; exec "$0" "$@"' \
    "$wine" "$build/standin/app/FINALE.EXE" "$@" 2>"$prefix.errors" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

finale_errors() {  # <windows build>: what Wine and its display printed on the error stream at the lane's last run
  local prefix
  prefix=$(lane_prefix "$(cd "$1" && pwd)")
  [ -s "$prefix.errors" ] || return 0
  echo "Wine's error stream (the last 20 lines):"
  tail -n 20 "$prefix.errors"
}
