#!/usr/bin/env bash
# The scripts and tools a user runs by hand answer --help with their usage
# and do nothing else, and refuse what they do not understand with status 2
# and nothing written; scripts/mutants lists the faults it would plant.
#   scripts_test.sh SOURCE_DIR BUILD_DIR   (BUILD_DIR holds synthetic_log)
set -uo pipefail
root=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
. "$root/tests/shell_test_lib.sh"

enter_scratch

for option in --help -h; do
  BUILD_DIR="$scratch/setup-build" "$root/scripts/setup" "$option" >out 2>err
  status=$?
  [ "$status" -eq 0 ] || fail "scripts/setup $option exited $status: $(cat err)"
  grep -q "^  scripts/setup \[--quiet\] \[--target NAME\]" out ||
    fail "scripts/setup $option shows no usage: $(head -n 3 out)"
  [ ! -s err ] || fail "scripts/setup $option printed on standard error: $(cat err)"
  [ ! -e setup-build ] || fail "scripts/setup $option configured a build"
done

# Another apt holds its locks: scripts/setup waits for them. apt-get, sudo and
# sleep stand in for the real ones; the lists' lock is held for two tries,
# and the install, which must wait for dpkg's lock, ends the set-up.
mkdir -p fake
cat >fake/apt-get <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$APT_CALLS"
case " $* " in
  *" update "*)
    [ "$(grep -c " update" "$APT_CALLS")" -gt 2 ] && exit 0
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    exit 100 ;;
  *" install "*) exit 7 ;;
esac
FAKE
printf '#!/bin/sh\nexec "$@"\n' >fake/sudo
printf '#!/bin/sh\necho "sleep $*" >>"$APT_CALLS"\n' >fake/sleep
chmod +x fake/*
APT_CALLS=$scratch/apt-calls PATH=$scratch/fake:$PATH EXTRA_PACKAGES=no-such-package-here \
  BUILD_DIR="$scratch/setup-build" "$root/scripts/setup" --quiet >out 2>err
status=$?
[ "$status" -eq 7 ] || fail "scripts/setup with apt's locks held exited $status, not 7: $(cat err)"
[ "$(grep -c "^apt-get .*update" apt-calls)" -eq 3 ] ||
  fail "scripts/setup did not try apt-get update again while its lock was held: $(cat apt-calls)"
grep -q "^apt-get .*-o DPkg::Lock::Timeout=600 .*install .*no-such-package-here" apt-calls ||
  fail "scripts/setup's install does not wait for dpkg's lock: $(cat apt-calls)"

# scripts/benchmark says every 15 s that it still builds, even when a turn of
# its loop takes 7 seconds and steps over 15 (sleep stands in
# for a loaded machine; scripts/setup for a build of 23 s that fails).
mkdir -p bench-root/scripts slow
cp "$root/scripts/benchmark" "$root/scripts/lib.sh" bench-root/scripts/
printf '#!/bin/sh\n/bin/sleep 23\nexit 4\n' >bench-root/scripts/setup
printf '#!/bin/sh\n/bin/sleep 7\n' >slow/sleep
chmod +x bench-root/scripts/setup slow/sleep
PATH=$scratch/slow:$PATH bench-root/scripts/benchmark >out 2>err
status=$?
[ "$status" -eq 4 ] || fail "scripts/benchmark with a failing build exited $status, not 4: $(cat err)"
grep -q "^scripts/benchmark: still building velmora and tessik, [0-9]* s so far" err ||
  fail "scripts/benchmark skipped its tick at 15 s: $(cat err)"
# scripts/mutants: its usage, its refusals, and the faults it would plant in
# a small file, listed without a build.
mutants() { BUILD_DIR="$scratch/mutants-build" "$root/scripts/mutants" "$@" >out 2>err; }
for option in --help -h; do
  mutants "$option"
  status=$?
  [ "$status" -eq 0 ] || fail "scripts/mutants $option exited $status: $(cat err)"
  grep -q "^  scripts/mutants \[--list\] \[--max N\]" out ||
    fail "scripts/mutants $option shows no usage: $(head -n 3 out)"
  [ ! -s err ] || fail "scripts/mutants $option printed on standard error: $(cat err)"
done
cat >tiny.cpp <<'CODE'
#include <vector>
bool fits(int a, int b) {
    // a < b in a comment stays
    if (a < b && b >= 0) return true;
    return a == b + 1 || "x < y"[0] == 'x';
}
CODE
refused=("--max 0" "--max x" "--max" "--base" "--files" "--files nowhere.cpp"
  "--files $scratch/tiny.cpp:3" "--base HEAD --files $scratch/tiny.cpp" "--frobnicate")
for arguments in "${refused[@]}"; do
  # shellcheck disable=SC2086
  mutants $arguments
  status=$?
  [ "$status" -eq 2 ] || fail "scripts/mutants $arguments exited $status, not 2"
  grep -q "^scripts/mutants: " err || fail "scripts/mutants $arguments: no reason given: $(cat err)"
  [ ! -s out ] || fail "scripts/mutants $arguments printed: $(cat out)"
done
[ ! -e mutants-build ] || fail "scripts/mutants configured a build for --help or a refusal"

mutants --list --files "$scratch/tiny.cpp:3-5"
[ "$?" -eq 0 ] || fail "scripts/mutants --list exited $?: $(cat err)"
expected="$scratch/tiny.cpp:4: < to <=
      if (a <= b && b >= 0) return true;
$scratch/tiny.cpp:4: >= to >
      if (a < b && b > 0) return true;
$scratch/tiny.cpp:4: && to ||
      if (a < b || b >= 0) return true;
$scratch/tiny.cpp:4: true returned as false
      if (a < b && b >= 0) return false;
$scratch/tiny.cpp:4: 0 to 1
      if (a < b && b >= 1) return true;
$scratch/tiny.cpp:4: if made false
      if (false && (a < b && b >= 0)) return true;
$scratch/tiny.cpp:5: == to !=
      return a != b + 1 || \"x < y\"[0] == 'x';
$scratch/tiny.cpp:5: == to !=
      return a == b + 1 || \"x < y\"[0] != 'x';
$scratch/tiny.cpp:5: || to &&
      return a == b + 1 && \"x < y\"[0] == 'x';
$scratch/tiny.cpp:5: + 1 dropped
      return a == b || \"x < y\"[0] == 'x';
$scratch/tiny.cpp:5: 1 to 2
      return a == b + 2 || \"x < y\"[0] == 'x';
$scratch/tiny.cpp:5: 1 to 0
      return a == b + 0 || \"x < y\"[0] == 'x';
$scratch/tiny.cpp:5: 0 to 1
      return a == b + 1 || \"x < y\"[1] == 'x';"
[ "$(cat out)" = "$expected" ] ||
  fail "scripts/mutants --list: other faults than expected: $(diff <(echo "$expected") out)"
[ ! -e mutants-build ] || fail "scripts/mutants --list configured a build"

"$build/synthetic_log" --help >out 2>err
status=$?
[ "$status" -eq 0 ] || fail "synthetic_log --help exited $status"
grep -q "^usage: synthetic_log RUNS" out || fail "synthetic_log --help: $(cat out)"
[ ! -e "test log.txt" ] || fail "synthetic_log --help wrote a log"

refused=("" abc 0 -3 2x "2 abc" "2 1.5" "2 -0.1" "2 0.1 0" "2 0.1 nan" "2 0.1 1 extra" "--runs 2")
for arguments in "${refused[@]}"; do
  # shellcheck disable=SC2086
  "$build/synthetic_log" $arguments >out 2>err
  status=$?
  [ "$status" -eq 2 ] || fail "synthetic_log $arguments exited $status, not 2"
  grep -q "^usage: synthetic_log RUNS" err || fail "synthetic_log $arguments: no usage: $(cat err)"
  [ ! -s out ] || fail "synthetic_log $arguments printed: $(cat out)"
  [ ! -e "test log.txt" ] || fail "synthetic_log $arguments wrote a log"
  rm -f "test log.txt"
done

"$build/synthetic_log" 3 0 1.5 || fail "synthetic_log 3 0 1.5 exited $?"
[ "$(grep -c "^Size = 10000 $" "test log.txt")" -eq 3 ] || fail "synthetic_log 3 wrote no 3 runs"

exit "$failures"
