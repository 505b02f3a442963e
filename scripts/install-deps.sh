#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when any is missing (as root, with
# apt-get); without root it names what to install and fails.
set -euo pipefail

packages=(
  cmake ninja-build g++                       # the Linux build
  lld                                         # links the Linux build's test programs (ld is three times slower)
  binutils-mingw-w64-x86-64                   # both builds' resource compiler (windres) ...
  gcc-mingw-w64-x86-64                        # ... and the C preprocessor it runs, with Windows' resource headers
  libgtest-dev libbenchmark-dev               # tests and benchmarks
  g++-mingw-w64-x86-64 mingw-w64-tools        # the Windows build
  wine64 xvfb xauth                           # running the Windows build (FINALE.EXE) under Wine
  fonts-wine                                  # the fonts Wine draws dialogs in (Tahoma for MS Shell Dlg)
  locales                                     # the Spanish locale that Wine follows (made by the Wine tests)
  nlohmann-json3-dev                          # why a document or registry file's text isn't JSON (stand-in)
  clang libclang-rt-14-dev                    # the fuzz targets (libFuzzer and the sanitizers' runtime)
  libclang-14-dev libclang-cpp14-dev llvm-14-dev  # the guard of the writing operations (kivwrites: clang's own view)
  patch                                       # the faults put back to judge the runner (tests/fuzz/reversals)
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]}" >&2
  echo "install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
