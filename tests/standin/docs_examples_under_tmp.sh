#!/usr/bin/env bash
# Runs the examples of a page (docs_examples.sh) in a tree whose paths hold "/tmp/", as a clone under /tmp/
# has: the source and build trees are reached through links in a folder named tmp.
#
#   docs_examples_under_tmp.sh <build dir> <source dir> <page, from the top of the source tree>
set -uo pipefail
build=$(cd "${1:?build dir}" && pwd) source=$(cd "${2:?source dir}" && pwd) page=${3:?page}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
ln -s "$build" "$work/tmp/build"
ln -s "$source" "$work/tmp/source"
bash "$(dirname "$0")/docs_examples.sh" "$work/tmp/build" "$work/tmp/source" "$work/tmp/source/$page"
