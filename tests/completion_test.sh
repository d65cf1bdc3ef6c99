#!/usr/bin/env bash
# sortlog's bash completion, loaded in bash as bash-completion loads it and
# as a plain sourced file: options for a word that starts with '-', file names
# for LOG, --compare and --svg (also --svg=), nothing for --threads; and its
# option list is that of `sortlog --help`.
#   completion_test.sh SOURCE_DIR SORTLOG
# Without Debian's bash-completion only the plain case runs, except in CI,
# where that fails.
set -uo pipefail
root=$(cd "$1" && pwd)
sortlog=$(realpath "$2")
completion="$root/completion/sortlog"
. "$root/tests/shell_test_lib.sh"

enter_scratch
touch "test log.txt" chart.svg idle.txt
mkdir charts

# What the completion offers for the words of a command line, the last one
# being completed, one a line, sorted. $1 is "plain" or "bash-completion".
offers() {
  local loader=$1
  shift
  env -i HOME="$scratch" PATH="/usr/bin:/bin" bash --norc --noprofile -c '
    loader=$1 completion=$2
    shift 2
    if [ "$loader" = bash-completion ]; then
      . /usr/share/bash-completion/bash_completion || exit 1
    fi
    . "$completion" || exit 1
    function=$(complete -p sortlog | sed -n "s/.*-F \([^ ]*\) sortlog$/\1/p")
    [ -n "$function" ] || { echo "sortlog has no completion function"; exit 1; }
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    "$function" sortlog "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' _ "$loader" "$completion" "$@" | sed '/^$/d' | LC_ALL=C sort
}

expect() {
  local loader=$1 expected=$2
  shift 2
  local got
  got=$(offers "$loader" "$@")
  [ "$got" = "$expected" ] ||
    fail "$loader: '$*' offers [$(echo $got)], expected [$(echo $expected)]"
}

loaders=(plain)
if [ -f /usr/share/bash-completion/bash_completion ]; then
  loaders+=(bash-completion)
elif [ -n "${CI:-}" ]; then
  fail "Debian's bash-completion is missing; install bash-completion"
else
  echo "bash-completion is missing: only the plain completion is tested"
fi

for loader in "${loaders[@]}"; do
  expect "$loader" $'--compare\n--csv' sortlog --c
  expect "$loader" $'--help\n--html' sortlog --csv --h
  expect "$loader" "chart.svg" sortlog --html chart.
  expect "$loader" $'--version' sortlog --v
  expect "$loader" $'chart.svg\ncharts' sortlog --svg ch
  expect "$loader" "chart.svg" sortlog --svg = chart.
  expect "$loader" "idle.txt" sortlog --compare i
  expect "$loader" "test log.txt" sortlog --csv te
  expect "$loader" "" sortlog --threads ""
  # After --, a word that starts with '-' is a log's name too.
  expect "$loader" "" sortlog -- --c
done

from_help=$(help_options "$sortlog")
from_completion=$(sed -n 's/^  local options="\(.*\)"$/\1/p' "$completion" | tr ' ' '\n' | LC_ALL=C sort)
[ -n "$from_completion" ] || fail "no option list found in $completion"
[ "$from_completion" = "$from_help" ] ||
  fail "the completion offers [$(echo $from_completion)], sortlog --help lists [$(echo $from_help)]"

exit "$failures"
