#!/usr/bin/env bash
# Runs the examples of a page of the documentation and compares what each prints with what the page says.
#
#   docs_examples.sh <build dir> <source dir> <page.md>
#
# An example is a fenced code block whose first line begins with "$ ": each "$ " line is a command (a line
# ending in "\" goes on in the next), and the lines after it, up to the next command or the block's end, are
# what it prints (standard output and error together), exactly. The commands run with bash from the top of
# the source tree, one after the other in one scratch folder: "build/linux/" in a command stands for the build
# dir given, "/tmp/" for the scratch folder (and in what it prints the other way round). A command must end
# with exit status 0 (a page that shows a refusal says so: "...; echo "exit status $?""). A "$ " line outside
# a fenced block would go untested and is refused. A page under docs/plugins/ must hold an example. What the page names must be there: a markdown
# link's file and the heading its anchor names, and a path of the tree in backquotes.
set -uo pipefail
build=$(cd "${1:?build dir}" && pwd) source=$(cd "${2:?source dir}" && pwd) page=${3:?page}
[ -f "$page" ] || { echo "no page $page"; exit 1; }
page=$(cd "$(dirname "$page")" && pwd)/$(basename "$page")
name=${page#"$source"/}  # as the messages name it
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0 examples=0 line_no=0
fail() {
  echo "FAIL: $name:$1: $2"
  failed=1
}

# run <line> <command> <expected output>: runs one command and compares what it prints.
run() {
  local at=$1 command=$2 expected=$3 actual status
  # Both stand-ins at once, so that neither is looked for in what the other put in (a build tree under a
  # path that holds "/tmp/"); what a command prints names them as the page does.
  command=${command//build\/linux\//$'\x01'}
  command=${command//\/tmp\//$'\x02'}
  command=${command//$'\x01'/$build/}
  command=${command//$'\x02'/$scratch/}
  actual=$(cd "$source" && bash -o pipefail -c "$command" 2>&1)
  status=$?
  actual=${actual//"$scratch"\//\/tmp\/}
  actual=${actual//"$build"\//build\/linux\/}
  examples=$((examples + 1))
  if [ "$status" != 0 ]; then
    fail "$at" "the command ended with exit status $status"
  elif [ "$actual" == "$expected" ]; then
    return
  else
    fail "$at" "the command printed other than the page says"
  fi
  echo "  command: $2"
  echo "  the page says:"
  sed 's/^/    /' <<<"$expected"
  echo "  it printed:"
  sed 's/^/    /' <<<"$actual"
}

in_fence=0 first=0 command="" command_at=0 continued=0 printed=()
flush() {
  local IFS=$'\n'
  if [ -n "$command" ]; then run "$command_at" "$command" "${printed[*]}"; fi
  command="" printed=()
}
while IFS= read -r line || [ -n "$line" ]; do
  line_no=$((line_no + 1))
  if [[ $line =~ ^[[:space:]]*\`\`\` ]]; then
    if [ $in_fence = 1 ]; then
      flush
      in_fence=0
    else
      in_fence=1 first=1
    fi
    continue
  fi
  if [ $in_fence = 0 ]; then
    [[ $line =~ ^[[:space:]]*\$\  ]] && fail "$line_no" "an example outside a fenced block: $line"
    continue
  fi
  if [ $first = 1 ]; then
    first=0
    [[ $line == '$ '* ]] || { in_fence=2; continue; }  # a block that is not an example
  fi
  [ $in_fence = 2 ] && continue
  if [ $continued = 1 ]; then
    command+=$'\n'$line
  elif [[ $line == '$ '* ]]; then
    flush
    command=${line#\$ } command_at=$line_no
  else
    printed+=("$line")
    continue
  fi
  if [[ $line == *\\ ]]; then continued=1; else continued=0; fi
done <"$page"
[ $in_fence = 0 ] || fail "$line_no" "a fenced block is not closed"

if [[ $page == */docs/plugins/* ]] && [ $examples = 0 ]; then
  fail 0 "a plug-in's page holds no example"
fi

# The paths it names: markdown links (relative to the page) and paths of the tree in backquotes.
dir=$(dirname "$page")
# anchors <page.md>: the anchors of its headings, as the usual renderers make them.
anchors() {
  grep '^#' "$1" | sed 's/^#* *//' | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}
while IFS= read -r link; do
  target=${link%%#*} anchor=
  [[ $link == *#* ]] && anchor=${link#*#}
  file=$dir/$target
  [ -z "$target" ] && file=$page
  if [ ! -e "$file" ]; then
    fail 0 "a link to $target, which is not there"
  elif [ -n "$anchor" ] && ! anchors "$file" | grep -qx -- "$anchor"; then
    fail 0 "a link to $link: no heading of $(basename "$file") has that anchor"
  fi
done < <(grep -o '\](\([^)h#][^)]*\|#[^)]*\))' "$page" | sed 's/^](//; s/)$//')
while IFS= read -r path; do
  [ -e "$source/$path" ] || fail 0 "names $path, which is not there"
done < <(grep -o '`\(\.ci\|bench\|cmake\|docs\|library\|platform\|plugins\|resources\|scripts\|standin\|tests\)/[^` <>*]*`' \
           "$page" | tr -d '`' | sort -u)

[ $failed = 0 ] && echo "$name: $examples commands as the page says"
exit $failed
