#!/usr/bin/env bash
# sortrun as a user runs it, with stand-ins for velmora (runner/tests/
# stand_in.cpp) that take a fraction of a second: the runs' order, their
# logs, the result at the end, failing runs, --until, Ctrl-C and the other
# signals, the lock of a log, logs that are no files, the progress on a
# terminal and in a pipe, a wrong command line, the record of each run
# in runs.jsonl beside its log, and --cpus: each count's mask as its runs saw
# it, their logs, the refusals and the scaling at the end.
#   sortrun_test.sh BUILD_DIR STAND_IN   (BUILD_DIR holds sortrun and sortlog)
set -uo pipefail
build=$(cd "$1" && pwd)
stand_in=$2
sortrun="$build/sortrun"
. "$(dirname "$0")/shell_test_lib.sh"

# expect STATUS COMMAND...: runs it, with its output in out and err.
expect() {
  local expected=$1
  shift
  "$@" >out 2>err
  local status=$?
  [ "$status" -eq "$expected" ] || fail "$* exited $status, not $expected: $(cat err)"
}

# The passing records of a log, as sortlog reads them; sortlog must skip
# nothing in it.
records() {
  "$build/sortlog" --csv "$1" >records.csv 2>records.err || fail "sortlog cannot read $1"
  [ ! -s records.err ] || fail "sortlog skipped text of $1: $(cat records.err)"
  grep -c ',passed,' records.csv
}

# wait_bounded PID: waits for a signalled sortrun, for a minute at most
# (killing it then, and failing); its status is in $status.
wait_bounded() {
  local pid=$1
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "sortrun did not end after the signal: $(cat err)"
  fi
  wait "$pid"
  status=$?
}

# gone FILE WHAT: the stand-in whose process id FILE holds is no more, or a
# zombie its new parent has yet to reap; killed and failed if it lives on.
gone() {
  local pid
  pid=$(cat "$1") || { fail "$2: no process id in $1"; return; }
  if [ -e "/proc/$pid" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$pid/stat" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$2: a process of the run ($pid) outlived sortrun"
  fi
}

# wait_for FILE: until a hanging stand-in has written it.
wait_for() {
  for _ in $(seq 300); do
    [ -e "$1" ] && return
    sleep 0.1
  done
  fail "$1 never appeared"
}

# run_records FILE PROGRAM ROUNDS [CHECK]: FILE holds one JSON line per
# run of PROGRAM, every field there and of its type, the rounds as ROUNDS
# lists them (1,2,3); CHECK, a Python expression of the record `r`, holds
# for each.
run_records() {
  /usr/bin/python3 - "$@" <<'PYTHON' || fail "$1: $(cat "$1" 2>&1)"
import json, re, sys
path, program, rounds = sys.argv[1], sys.argv[2], [int(r) for r in sys.argv[3].split(",")]
check = sys.argv[4] if len(sys.argv) > 4 else "True"
stamp = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")
with open(path, encoding="utf-8") as f:
    lines = f.read().split("\n")
assert lines[-1] == "", "the last line has no newline"
records = [json.loads(line) for line in lines[:-1]]
assert [r["round"] for r in records] == rounds, [r["round"] for r in records]
for r in records:
    for name, kind in [("start", str), ("end", str), ("wall_seconds", float), ("cpu_seconds", float),
                       ("cpus", list), ("others_cpu", float), ("load_before", float),
                       ("load_after", float), ("records", int), ("program", str), ("host", str),
                       ("cpu_model", str), ("logical_cpus", int), ("os", str)]:
        assert isinstance(r.get(name), kind), (name, r)
    assert stamp.match(r["start"]) and stamp.match(r["end"]) and r["start"] <= r["end"], r
    assert r["wall_seconds"] >= 0 and r["cpu_seconds"] >= 0 and r["others_cpu"] >= 0, r
    assert r["cpus"] and all(isinstance(c, int) and 0 <= c for c in r["cpus"]), r
    assert r["program"] == program, r
    assert isinstance(r["status"], (int, str)), r
    assert eval(check, {"r": r}), (check, r)
PYTHON
}

enter_scratch
mkdir bin
for kind in steady-a steady-b noisy fail signal partial silent short hang stubborn orphan sleepy affine; do
  cp "$stand_in" "bin/$kind"
done
# A program behind a wrapper script, which does not pass signals on.
cp "$stand_in" bin/hang-wrapped
printf '#!/bin/sh
"%s/bin/hang-wrapped"
echo "the wrapper goes on"
' "$scratch" >bin/wrapper
chmod +x bin/wrapper
export STAND_IN_ORDER=$scratch/order

# ---- two programs, alternately ----------------------------------------------------
rm -f order
expect 0 "$sortrun" --runs 3 --out D bin/steady-a bin/steady-b
[ "$(tr '\n' ' ' <order)" = "steady-a steady-b steady-b steady-a steady-a steady-b " ] ||
  fail "the runs went in the order $(tr '\n' ' ' <order), not balanced A B B A A B"
grep -q "alternately in balanced rounds: A B, B A, ..." err || fail "the order is not told: $(cat err)"
for program in steady-a steady-b; do
  [ "$(records "D/$program/test log.txt")" = 54 ] || fail "$program's log holds not 3 runs of 18"
done
# The comparison names each log by its program as given, not its directory.
grep -q "^== 'bin/steady-b' against 'bin/steady-a', the baseline" out || fail "no comparison heading: $(cat out)"
# The line is wrapped to 80 columns: joined again here.
sed -e ':a' -e 'N' -e '$!ba' -e 's/\n  / /g' out >joined
grep -qF "Speedup in 'bin/steady-b' against the baseline 'bin/steady-a'" joined ||
  fail "no comparison from sortlog: $(cat out)"
# One session: the runs of a round pair.
grep -qF "change: of the runs' speedups, paired by round:" joined || fail "not paired by round: $(cat out)"
/usr/bin/python3 - D/steady-a/runs.jsonl D/steady-b/runs.jsonl <<'PYTHON' || fail "no one session in the records"
import json, re, sys
sessions = {json.loads(line)["session"] for path in sys.argv[1:] for line in open(path)}
assert len(sessions) == 1 and re.match(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z/\d+$", sessions.pop())
PYTHON

# Three programs: one comparison of the family, as `sortlog --compare BASE B C`
# gives it, from sortrun's own sortlog library, not another sortlog on the PATH.
mkdir -p decoy && printf '#!/bin/sh\necho a sortlog from the PATH\n' >decoy/sortlog && chmod +x decoy/sortlog
PATH=$scratch/decoy:$PATH expect 0 "$sortrun" --runs 2 --out T bin/steady-a bin/steady-b bin/noisy
grep -q "^== 'bin/steady-b', 'bin/noisy' against 'bin/steady-a', the baseline$" out ||
  fail "no family heading: $(cat out)"
"$build/sortlog" --compare "T/steady-a/test log.txt" "T/steady-b/test log.txt" \
  "T/noisy/test log.txt" >family.out || fail "sortlog cannot compare the three logs"
# sortrun names the logs by their programs, which wraps lines elsewhere:
# both joined again, sortlog's with those names.
join_lines() { sed -e ':a' -e 'N' -e '$!ba' -e 's/\n  */ /g' "$@"; }
tail -n +2 out | join_lines >family.sortrun
join_lines family.out | sed -e "s|T/\([a-z-]*\)/test log.txt|bin/\1|g" >family.sortlog
cmp -s family.sortrun family.sortlog ||
  fail "sortrun's result is not sortlog's comparison of the family: $(diff family.sortrun family.sortlog | head -n 20)"

# Run again into the same directory: the logs grow, nothing is overwritten.
expect 0 "$sortrun" --runs 1 --out D bin/steady-a
[ "$(records "D/steady-a/test log.txt")" = 72 ] || fail "a second sortrun did not append"
grep -q "size  runs" out || fail "one program: no table from sortlog: $(cat out)"
# The closing line ends without a newline; each run's output starts a line.
[ "$(grep -c "^steady-a done $" "D/steady-a/console.txt")" = 4 ] ||
  fail "the runs' outputs run into each other: $(cat "D/steady-a/console.txt")"

# One record a run beside each log, appended to by the second sortrun too.
run_records "D/steady-a/runs.jsonl" "$scratch/bin/steady-a" 1,2,3,1 \
  'r["status"] == 0 and r["records"] == 18'
run_records "D/steady-b/runs.jsonl" "$scratch/bin/steady-b" 1,2,3 'r["records"] == 18'

# Two builds of one name get numbered directories.
mkdir -p old new && cp "$stand_in" old/steady && cp "$stand_in" new/steady
expect 0 "$sortrun" --runs 1 --out same old/steady new/steady
if [ ! -s "same/1-steady/test log.txt" ] || [ ! -s "same/2-steady/test log.txt" ]; then
  fail "two programs of one name share a directory: $(ls same)"
fi

# ---- --cpus: each count's runs under a mask of their own ------------------------
# The stand-in prints the mask it got and scales as Amdahl's law with f = 0.2.
usable=$(/usr/bin/python3 -c 'import os; print(len(os.sched_getaffinity(0)))')
# A count above the CPUs sortrun may use is a wrong command line: nothing runs.
rm -f order
expect 2 "$sortrun" --runs 1 --out C-over --cpus "1,$((usable + 1))" bin/affine
grep -q "^sortrun: --cpus $((usable + 1)): sortrun may use $usable CPU" err || fail "--cpus too many: $(cat err)"
[ ! -e order ] && [ ! -e C-over ] || fail "--cpus too many: something ran"
expect 2 "$sortrun" --cpus 2,2 bin/affine
grep -q "^sortrun: --cpus names 2 twice in '2,2'" err || fail "--cpus 2,2: $(cat err)"
# One count makes no scaling: its log is shown as it is.
expect 0 "$sortrun" --runs 1 --out C-one --cpus 1 bin/affine
grep -q "^sortrun: --cpus without 1 and another count shows no scaling" err || fail "--cpus 1: $(cat err)"
grep -q "size  runs" out || fail "--cpus 1: no table: $(cat out)"
grep -q "^Cpus_allowed_list:[[:space:]]*[0-9]*$" "C-one/affine/cpus-1/console.txt" ||
  fail "--cpus 1: not one CPU: $(cat C-one/affine/cpus-1/console.txt)"
if [ "$usable" -ge 2 ]; then
  rm -f order
  expect 0 "$sortrun" --runs 2 --out C --cpus 1-2 bin/affine bin/steady-a
  # Balanced across programs and counts alike.
  [ "$(tr '\n' ' ' <order)" = "affine affine steady-a steady-a steady-a steady-a affine affine " ] ||
    fail "--cpus: the runs went in the order $(tr '\n' ' ' <order)"
  for program in affine steady-a; do
    for count in 1 2; do
      [ "$(records "C/$program/cpus-$count/test log.txt")" = 36 ] ||
        fail "C/$program/cpus-$count does not hold 2 runs"
      grep -q "^  cpus-$count: CPUs\? " err || fail "--cpus: the CPUs of $count are not told: $(cat err)"
    done
  done
  # What each run's mask was, as the run saw it, is what its record says,
  # and as many CPUs as its count.
  for count in 1 2; do
    /usr/bin/python3 - "C/affine/cpus-$count" "$count" <<'PYTHON' || fail "--cpus $count: the mask"
import json, re, sys
directory, count = sys.argv[1], int(sys.argv[2])
def cpus(text):
    out = []
    for part in text.split(","):
        low, _, high = part.partition("-")
        out += range(int(low), int(high or low) + 1)
    return out
seen = [cpus(m) for m in re.findall(r"^Cpus_allowed_list:\s*(\S+)$", open(directory + "/console.txt").read(), re.M)]
records = [json.loads(line)["cpus"] for line in open(directory + "/runs.jsonl")]
assert len(seen) == 2 and seen == records, (seen, records)
assert all(len(s) == count for s in seen), seen
PYTHON
  done
  run_records "C/affine/cpus-2/runs.jsonl" "$scratch/bin/affine" 1,2 'len(r["cpus"]) == 2'
  # Each program's scaling, as sortlog --scaling shows it: f = 0.2 exactly.
  grep -q "^== affine$" out && grep -q "^== steady-a$" out || fail "--cpus: no heading per program: $(cat out)"
  "$build/sortlog" --scaling "C/affine/cpus-1/test log.txt" "C/affine/cpus-2/test log.txt" >scaling.out ||
    fail "sortlog --scaling cannot read sortrun's logs"
  sed -n '/^== affine$/,/^== steady-a$/p' out | sed '1d;$d' | sed '$d' | cmp -s - scaling.out ||
    fail "sortrun's result is not sortlog --scaling: $(diff <(sed -n '/^== affine$/,/^== steady-a$/p' out) scaling.out | head)"
  # Two runs a count: too few for an interval.
  grep -q "^ 9852435  0.200 -  *5.0" scaling.out || fail "--cpus: f is not 0.2: $(cat scaling.out)"
fi

# ---- a failing run is named, the others go on ------------------------------------
while read -r kind fault; do
  expect 1 "$sortrun" --runs 2 --out "F-$kind" bin/steady-a "bin/$kind"
  grep -q "^sortrun: $kind run 1 of 2 FAILED: $fault" err ||
    fail "$kind: the failure is not named as '$fault': $(cat err)"
  grep -q "^sortrun: 2 of 4 runs failed:" err || fail "$kind: no tally of failures: $(cat err)"
  [ "$(records "F-$kind/steady-a/test log.txt")" = 36 ] || fail "$kind: steady-a did not go on"
done <<'CASES'
fail exit status 3
signal ended by signal 6
partial exit status 0, its log grew by text that is no whole record (lines
silent exit status 0, its log did not grow
short exit status 0, its log grew by 3 records, not one run's 18
CASES

# A run that ended by a signal is recorded so, with the records it kept.
run_records "F-signal/signal/runs.jsonl" "$scratch/bin/signal" 1,2 \
  'r["status"].startswith("ended by signal 6") and r["records"] == 2'
run_records "F-fail/fail/runs.jsonl" "$scratch/bin/fail" 1,2 'r["status"] == 3'

# A run that shares its CPU with a process spinning there records that
# process as others' use of about one CPU (the sleeping stand-in uses next to
# none); the CPU numbers are the mask it ran under. Only the lower bound
# holds on a loaded machine.
if command -v taskset >/dev/null; then
  cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')
  taskset -c "$cpu" sh -c 'while :; do :; done' &
  spinner=$!
  expect 0 taskset -c "$cpu" "$sortrun" --runs 2 --out B bin/sleepy
  kill "$spinner"
  wait "$spinner" 2>/dev/null
  run_records "B/sleepy/runs.jsonl" "$scratch/bin/sleepy" 1,2 \
    "r['cpus'] == [$cpu] and r['others_cpu'] >= 0.5 and r['wall_seconds'] >= 1"
  # sortlog reads them back: the ideal of one CPU, every run contended.
  "$build/sortlog" "B/sleepy/test log.txt" >sortlog.out 2>&1 || fail "sortlog cannot read B/sleepy"
  grep -q "^ideal 1: the CPUs its runs were given (runs.jsonl)$" sortlog.out &&
    grep -q "^Warning: every run was contended" sortlog.out ||
    fail "sortlog does not read the runs' records: $(cat sortlog.out)"
fi

# A program that leaves a process behind: it is ended with the run.
expect 0 "$sortrun" --runs 1 --out O bin/orphan
gone O/orphan/orphan "a process left behind by a run"

# ---- --until --------------------------------------------------------------------
expect 0 "$sortrun" --until 5 --max-runs 20 --out U bin/steady-a
[ "$(records "U/steady-a/test log.txt")" = 108 ] || fail "--until: a steady log did not stop at 6 runs"
grep -q "^sortrun: --until: every size's median interval is within +-5.0 %" err ||
  fail "--until does not say why it stopped: $(cat err)"
expect 0 "$sortrun" --until 1 --max-runs 8 --out N bin/noisy
[ "$(records "N/noisy/test log.txt")" = 144 ] || fail "--until: a noisy log did not run to --max-runs 8"
grep -q "^sortrun: --until: stopped at --max-runs 8 before every interval was within +-1.0 %" err ||
  fail "--until does not say the maximum ended it: $(cat err)"
# With two programs, --until waits for both logs and keeps the rounds balanced.
expect 0 "$sortrun" --until 1 --max-runs 7 --out UN bin/steady-a bin/noisy
[ "$(records "UN/steady-a/test log.txt")" = 126 ] || fail "--until stopped on one steady log of two"
# A program without a passing trial has no interval: never steady, whichever
# goes first, and named as such, with no NaN for a width.
for programs in "bin/silent bin/steady-a" "bin/steady-a bin/silent"; do
  # shellcheck disable=SC2086
  expect 1 "$sortrun" --until 5 --max-runs 6 --out "S-${programs//[ \/]/-}" $programs
  grep -q "^sortrun: --until: stopped at --max-runs 6 before every interval was within +-5.0 %; silent has no passing trial in" err ||
    fail "--until ($programs) with a program of no passing trial: $(cat err)"
  ! grep -qiE "(^|[^a-z])nan([^a-z]|$)" err || fail "--until ($programs) prints a NaN: $(cat err)"
done

# ---- Ctrl-C ---------------------------------------------------------------------
"$sortrun" --runs 3 --out C bin/steady-a bin/hang >out 2>err &
pid=$!
for _ in $(seq 300); do [ -e C/hang/hanging ] && break; sleep 0.1; done
[ -e C/hang/hanging ] || fail "the hanging stand-in never started"
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" = 130 ] || fail "Ctrl-C: exit status $status, not 130: $(cat err)"
grep -q "^sortrun: hang run 1 of 3 interrupted (ended by signal 2 " err ||
  fail "Ctrl-C: the interrupted run is not named: $(cat err)"
grep -q "^sortrun: interrupted by Ctrl-C" err || fail "Ctrl-C is not said: $(cat err)"
[ "$(records "C/hang/test log.txt")" = 3 ] || fail "Ctrl-C: the hanging run's whole records are not kept"
[ "$(records "C/steady-a/test log.txt")" = 18 ] || fail "Ctrl-C: a run after it was started"
grep -q "^== 'bin/hang' against 'bin/steady-a'" out || fail "Ctrl-C: no result so far: $(cat out)"
gone C/hang/hanging "Ctrl-C"

# ---- the other signals, a wrapper script, one sortrun a log -------------------------
# Each signal reaches the program's whole process group, so also a program
# behind a wrapper script; sortrun shows the result so far and exits with
# 128 + the signal, leaving no process of the run behind.
while read -r signal number program pid_file; do
  "$sortrun" --runs 3 --out "S-$signal" "bin/$program" >out 2>err &
  pid=$!
  wait_for "S-$signal/$program/hanging"
  kill "-$signal" "$pid"
  wait_bounded "$pid"
  [ "$status" = $((128 + number)) ] || fail "$signal: exit status $status, not $((128 + number)): $(cat err)"
  grep -q "^sortrun: interrupted by .* after 0 whole rounds" err || fail "$signal is not said: $(cat err)"
  [ "$(records "S-$signal/$program/test log.txt")" = 3 ] || fail "$signal: the whole records are not kept"
  grep -q "size  runs" out || fail "$signal: no result so far: $(cat out)"
  gone "S-$signal/$program/$pid_file" "$signal to $program"
done <<'CASES'
TERM 15 hang hanging
HUP 1 hang hanging
INT 2 wrapper hanging
CASES
grep -q "^sortrun: interrupted by Ctrl-C" err || fail "Ctrl-C is not named: $(cat err)"

# A second sortrun on a log in use is refused at once, naming the first; the
# first ends a program that ignores the signal at the bound.
"$sortrun" --runs 3 --out L bin/steady-a bin/stubborn >out 2>err &
pid=$!
wait_for L/stubborn/hanging
timeout 60 "$sortrun" --runs 1 --out L bin/steady-a >out2 2>err2
status=$?
[ "$status" = 3 ] || fail "a second sortrun on a log in use exited $status, not 3: $(cat err2)"
grep -q "^sortrun: 'L/steady-a/test log.txt' is in use by another sortrun (process $pid)" err2 ||
  fail "the sortrun that holds the log is not named: $(cat err2)"
kill -TERM "$pid"
wait_bounded "$pid"
[ "$status" = 143 ] || fail "SIGTERM: exit status $status, not 143: $(cat err)"
grep -q "^sortrun: stubborn run 1 of 3 interrupted (ended by signal 9 " err ||
  fail "a program that ignores SIGTERM is not killed at the bound: $(cat err)"
[ "$(records "L/steady-a/test log.txt")" = 18 ] || fail "the log in use holds other than one run"
gone L/stubborn/hanging "SIGTERM to a program that ignores it"
# Free again once the first has ended; the program takes its own lock on the
# log as before.
expect 0 "$sortrun" --runs 1 --out L bin/steady-a

# ---- logs sortrun cannot judge, standard input closed ---------------------------------
mkdir -p "X/steady-a/test log.txt" Y/steady-a
mkfifo "Y/steady-a/test log.txt"
while read -r out what; do
  rm -f order
  expect 3 timeout 60 "$sortrun" --runs 1 --out "$out" bin/steady-a
  grep -q "^sortrun: '$out/steady-a/test log.txt' is $what, not a log" err ||
    fail "a log that is $what: $(cat err)"
  [ ! -e order ] || fail "a log that is $what: a run was started"
done <<'CASES'
X a directory
Y a FIFO
CASES
expect 0 "$sortrun" --runs 1 --out I bin/steady-a <&-

# ---- progress ---------------------------------------------------------------------
# In a pipe: a plain line per run, nothing rewritten.
expect 0 "$sortrun" --runs 2 --out P bin/steady-a
grep -q "^sortrun: steady-a run 2 of 2: 18 records in [0-9]* s; steady-a 2/2; " err ||
  fail "no line per run in a pipe: $(cat err)"
! grep -q $'\r' err || fail "a carriage return in a pipe"
# On a terminal: one line rewritten in place, no line per run.
COLUMNS=200 script -qec "'$sortrun' --runs 2 --out T bin/steady-a bin/steady-b 2>&1 >/dev/null" \
  /dev/null >terminal.out
grep -q $'\rrunning steady-b run 2 of 2; steady-a 1/2, steady-b 1/2; [0-9]* s elapsed, about' terminal.out ||
  fail "no progress line rewritten in place on a terminal: $(od -c terminal.out | head -n 20)"
! grep -q "18 records in" terminal.out || fail "a line per run on a terminal: $(cat terminal.out)"
# The line fits the terminal, as the terminal says (or COLUMNS), so that it
# never wraps; the names give way in their middle.
mkdir -p wide && cp "$stand_in" wide/steady-with-a-long-name-a && cp "$stand_in" wide/steady-with-a-long-name-b
for size in "COLUMNS=45" "stty cols 100;"; do
  env -u COLUMNS script -qec "$size '$sortrun' --runs 2 --out TW wide/steady-with-a-long-name-a \
    wide/steady-with-a-long-name-b 2>&1 >/dev/null" /dev/null >terminal.out
  width=${size//[!0-9]/}
  tr '\r' '\n' <terminal.out | grep -E "^running | elapsed" >lines
  [ -s lines ] || fail "$size: no progress line: $(od -c terminal.out | head -n 20)"
  ! awk -v width="$width" 'length($0) >= width' lines | grep . >/dev/null ||
    fail "$size: a progress line fills the terminal: $(awk -v width="$width" 'length($0) >= width' lines)"
done
grep -q "^running steady.*\.\..*-b run 2 of 2; steady.*\.\..*-a 1/2, " lines ||
  fail "the names are not cut in their middle: $(cat lines)"

# ---- the command line -----------------------------------------------------------------
for options in "--runs 0" "--runs x" "--until 0" "--until -1" "--until 2 --max-runs 3" \
  "--max-runs 5" "--frobnicate" "--out" "bin/nowhere/steady"; do
  # shellcheck disable=SC2086
  expect 2 "$sortrun" $options
  grep -q "^sortrun: " err || fail "sortrun $options: no reason given: $(cat err)"
done
# The options as declared: a repeat refused by name, a near miss suggested,
# --help winning over a wrong value, and made from the declarations.
expect 2 "$sortrun" --runs 1 --runs 2
[ "$(cat err)" = "sortrun: --runs is given more than once"$'\n'"Try 'sortrun --help'." ] ||
  fail "--runs twice: $(cat err)"
expect 2 "$sortrun" --run 5
grep -qx "sortrun: unknown option '--run'; did you mean '--runs'?" err || fail "--run: $(cat err)"
expect 0 "$sortrun" --runs 0 --help
grep -q "^  --max-runs N  " out && [ ! -s err ] || fail "--runs 0 --help: $(cat out err)"
[ ! -e runs ] || fail "a refused command line made runs/"
# After "--" a word that starts with '-' is a program.
mkdir -p -- -
cp "$stand_in" -- -/steady-a
expect 0 "$sortrun" --runs 1 --out DASH -- -/steady-a
[ "$(records "DASH/steady-a/test log.txt")" = 18 ] || fail "-- -/steady-a: $(cat err)"
# A name the PATH does not have, or one whose directory would leave --out, is
# refused before any run.
rm -f order console.txt
for program in steady-a-missing-on-path ..; do
  expect 2 "$sortrun" --runs 1 --out M bin/steady-a "$program"
  grep -q "^sortrun: no program '$program' on the PATH" err || fail "$program: $(cat err)"
done
[ ! -e order ] && [ ! -e M ] && [ ! -e console.txt ] || fail "a refused program: something ran"
# More programs than letters: each has letters of its own.
programs=()
for i in $(seq 27); do
  ln -f "$stand_in" "bin/steady-$i" && programs+=("bin/steady-$i")
done
expect 0 "$sortrun" --runs 1 --out Z "${programs[@]}"
[ "$(grep -c "^  [A-Z]* $scratch/bin/steady-" err)" = 27 ] || fail "27 programs are not listed: $(cat err)"
[ "$(grep -o "^  [A-Z]* " err | sort -u | wc -l)" = 27 ] || fail "two programs share letters: $(cat err)"
grep -q "^  AA $scratch/bin/steady-27 " err || fail "the 27th program is not AA: $(cat err)"
# A directory that cannot be made: nothing runs.
rm -f order && touch a-file
expect 3 "$sortrun" --runs 1 --out a-file bin/steady-a
grep -q "^sortrun: cannot make the directory 'a-file/steady-a': " err || fail "--out a file: $(cat err)"
[ ! -e order ] || fail "a run was started without its directory"

exit "$failures"
