#!/usr/bin/env bash
# The checks of the run.* tests (program_run_test.cmake) pass a sound run and
# fail each faulty one: on a cross target they are all that stands between a
# broken program and a green suite. The runs are made up here, in the files a
# real one leaves (out, err, status and the log, written by synthetic_log
# with the benchmark's own record writer).
#   program_run_checks_test.sh SOURCE_DIR BUILD_DIR   (BUILD_DIR holds sortlog and synthetic_log)
set -uo pipefail
root=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
. "$root/tests/shell_test_lib.sh"
enter_scratch

velmora_closing="Tests finished, see 'test log.txt' for details "
tessik_closing="Tests finished, you can also see information above in 'test log.txt'"

# A sound run of PROGRAM in the directory `run`, its line ends LF.
sound_run() {
  rm -rf run && mkdir run
  (cd run && "$build/synthetic_log" 1 0 >/dev/null) || exit 1
  : >run/err
  echo 0 >run/status
  if [ "$1" = velmora ]; then
    printf '%s' "$velmora_closing" >run/out
  else
    sed -n 's/^Size = \([0-9]*\) $/\1/p' "run/test log.txt" | while read -r size; do
      printf '\nSize = %s\nSequential time = 0.001\nParallel time = 0.0005\n' "$size"
      printf 'Speedup of parallelism is 2\n'
    done >run/out
    printf '%s' "$tessik_closing" >>run/out
  fi
}

# Makes every line end of the files named CR LF.
crlf() { perl -0pi -e 's/\n/\r\n/g' "$@"; }

# check EXPECTED PROGRAM DESCRIPTION [-DNAME=VALUE...]: the checks of the run in
# `run` pass (0) or fail (1), as expected.
check() {
  local expected=$1 program=$2 description=$3
  shift 3
  cmake -DCASE=series -DPROGRAM="$program" -DRUN_DIR="$scratch/run" -DSORTLOG="$build/sortlog" \
    "$@" -P "$root/tests/program_run_test.cmake" >check.out 2>&1
  local status=$?
  ((status != 0)) && status=1
  [ "$status" -eq "$expected" ] ||
    fail "$program, $description: the checks gave $status, not $expected: $(cat check.out)"
}

for program in velmora tessik; do
  sound_run "$program"
  check 0 "$program" "a sound run"

  sound_run "$program" && echo 6 >run/status
  check 1 "$program" "exit status 6"

  sound_run "$program" && echo "$program: something went wrong" >run/err
  check 1 "$program" "a message on standard error"
  check 1 "$program" "a message on standard error, another kind allowed" \
    "-DSTANDARD_ERROR_LINES=^placement: "
  sound_run "$program" && printf 'placement: 8 of 8 after 0.1 s; bound 2 s\nplacement: 8 of 8\n' >run/err
  check 0 "$program" "lines on standard error that are allowed" \
    "-DSTANDARD_ERROR_LINES=^placement: "

  # velmora's closing line with more after it; tessik's first block left out.
  sound_run "$program" && printf 'x' >>run/out
  check 1 "$program" "more after the closing line"
  if [ "$program" = tessik ]; then
    sound_run tessik && sed -i '2,6d' run/out
    check 1 tessik "a trial's block missing from the console"
  fi

  # A log cut inside its last record: the series is not whole.
  sound_run "$program" && head -n -2 "run/test log.txt" >log && mv log "run/test log.txt"
  check 1 "$program" "a log cut short"

  sound_run "$program" && rm "run/test log.txt"
  check 1 "$program" "no log"

  # Every trial failed: the records are there, none of them passing.
  sound_run "$program" && rm "run/test log.txt" && (cd run && "$build/synthetic_log" 1 1 >/dev/null)
  check 1 "$program" "no passing record"

  sound_run "$program" && printf '\nnot a record\n' >>"run/test log.txt"
  check 1 "$program" "text in the log that is no record"

  # Line ends: CR LF where text mode writes them, LF elsewhere, and nothing mixed.
  sound_run "$program" && crlf run/out "run/test log.txt"
  check 0 "$program" "a CR LF run where CR LF is expected" -DLINE_END=CRLF
  check 1 "$program" "a CR LF run where LF is expected"
  sound_run "$program"
  check 1 "$program" "an LF run where CR LF is expected" -DLINE_END=CRLF
  sound_run "$program" && crlf run/out "run/test log.txt" && sed -i '3s/\r$//' "run/test log.txt"
  check 1 "$program" "one LF line end among CR LF ones" -DLINE_END=CRLF
  sound_run "$program" && sed -i '3s/ = / =\r/' "run/test log.txt"
  check 1 "$program" "a CR inside a line"

  # The reference reader must give this build's table.
  sound_run "$program"
  check 0 "$program" "the same table from a reference reader" -DREFERENCE_SORTLOG="$build/sortlog"
  printf '#!/bin/sh\n"%s" "$@" | sed 1d\n' "$build/sortlog" >other_reader && chmod +x other_reader
  check 1 "$program" "another table from a reference reader" \
    -DREFERENCE_SORTLOG="$scratch/other_reader"
done

# A directory where the log goes: status 3 and the program's reason, and nothing more.
unopenable() {
  rm -rf run && mkdir -p "run/test log.txt"
  : >run/out
  echo "$2" >run/status
  printf '%s\n' "$3" >run/err
  cmake -DCASE=unopenable_log -DPROGRAM="$1" -DRUN_DIR="$scratch/run" \
    -P "$root/tests/program_run_test.cmake" >check.out 2>&1
}
reason="cannot open 'test log.txt' for appending: Is a directory"
unopenable tessik 3 "tessik: $reason" || fail "the unopenable log's checks refuse a sound run: $(cat check.out)"
unopenable tessik 0 "tessik: $reason" && fail "the unopenable log's checks pass exit status 0"
unopenable tessik 3 "velmora: $reason" && fail "the unopenable log's checks pass another program's message"
unopenable tessik 3 "tessik: cannot open 'test log.txt' for appending" &&
  fail "the unopenable log's checks pass a message without its reason"

exit "$failures"
