#!/usr/bin/env bash
# The Debian package, as a user gets it: `cpack -G DEB` in the build
# directory makes it; dpkg installs it; the installed velmora runs a whole
# series (with Enter) that the installed sortlog reads back, and the
# installed sortrun runs the velmora beside it; man finds the pages,
# compressed and footed with the version; the completion is in place and
# bash-completion recommended; the copyright is where Debian looks; lintian
# finds no error; `dpkg -r` removes it, leaving nothing behind that the
# package brought.
#   package_test.sh [BUILD_DIR]   (default: build; built already)
# It installs into the system, so it needs root and is not in ctest's set:
# .ci/run runs it. Elsewhere, without root, it is skipped (status 77).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(cd "${1:-$root/build}" && pwd)
package=sort-speedup

if [ "$(id -u)" -ne 0 ] || ! command -v dpkg >/dev/null; then
  [ -z "${CI:-}" ] || { echo "FAIL: the package test needs root and dpkg"; exit 1; }
  echo "SKIP: the package test installs a package: run it as root on Debian"
  exit 77
fi
for tool in dpkg-shlibdeps man lintian; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: $tool is missing; install dpkg-dev, man-db and lintian" >&2; exit 1; }
done
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep "ok installed" >/dev/null; then
  echo "FAIL: $package is installed already; this test would remove it" >&2
  exit 1
fi

. "$root/tests/shell_test_lib.sh"
scratch=$(mktemp -d)
installed=false
cleanup() {
  if $installed; then dpkg -r "$package" >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "package_test: cpack -G DEB in $build"
(cd "$build" && cpack -G DEB >"$scratch/cpack.txt" 2>&1) || {
  cat "$scratch/cpack.txt" >&2
  exit 1
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/${package}_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no $deb" >&2; exit 1; }
dpkg-deb -f "$deb" Depends | grep "libtbb12" >/dev/null ||
  fail "the package does not depend on Debian's TBB runtime: $(dpkg-deb -f "$deb" Depends)"
# Without bash-completion, sortlog's completion silently does nothing.
[ "$(dpkg-deb -f "$deb" Recommends)" = "bash-completion" ] ||
  fail "the package does not recommend bash-completion: $(dpkg-deb -f "$deb" Recommends)"

# Debian's own checker: no error (E:) in the package.
echo "package_test: lintian $(basename "$deb")"
lintian "$deb" >"$scratch/lintian.txt" 2>&1 || true
if grep -q '^E: ' "$scratch/lintian.txt"; then
  fail "lintian finds errors:"$'\n'"$(grep '^E: ' "$scratch/lintian.txt")"
fi

# What the package brings that is not here yet: exactly that must go with it.
new_paths=()
while read -r path; do
  path=${path#.}
  path=${path%/}
  [ -z "$path" ] || [ -e "$path" ] || new_paths+=("$path")
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)

echo "package_test: dpkg -i $(basename "$deb")"
# Docker's Debian images may leave manual pages out of every package.
dpkg --path-include='/usr/share/man/man1/*' -i "$deb" >"$scratch/dpkg.txt" 2>&1 || {
  cat "$scratch/dpkg.txt" >&2
  exit 1
}
installed=true

echo "package_test: the installed velmora, a whole series"
mkdir "$scratch/run"
(cd "$scratch/run" && echo | /usr/bin/velmora >out.txt 2>err.txt) ||
  fail "the installed velmora exited $?: $(cat "$scratch/run/err.txt")"
[ "$(cat "$scratch/run/out.txt")" = "Tests finished, see 'test log.txt' for details " ] ||
  fail "velmora printed: $(cat "$scratch/run/out.txt")"
passed=$(cd "$scratch/run" && /usr/bin/sortlog --csv | grep -c ',passed,' || true)
[ "$passed" -eq 18 ] || fail "the installed sortlog read $passed passing entries, not 18"
[ "$(/usr/bin/sortlog --version)" = "sortlog $version" ] ||
  fail "sortlog --version: $(/usr/bin/sortlog --version)"

echo "package_test: the installed sortrun, one run of the velmora beside it"
(cd "$scratch/run" && /usr/bin/sortrun --runs 1 --out sortrun >sortrun.txt 2>sortrun.err) ||
  fail "the installed sortrun exited $?: $(cat "$scratch/run/sortrun.err")"
passed=$(/usr/bin/sortlog --csv "$scratch/run/sortrun/velmora/test log.txt" | grep -c ',passed,' || true)
[ "$passed" -eq 18 ] || fail "sortrun's run of velmora left $passed passing entries, not 18"
grep -q "size  runs" "$scratch/run/sortrun.txt" || fail "sortrun showed no table: $(cat "$scratch/run/sortrun.txt")"

for page in velmora tessik sortlog sortrun; do
  where=$(man -w "$page" 2>&1) || fail "man -w $page: $where"
  case $where in
    /usr/share/man/man1/"$page".1.gz) ;;
    *) fail "man -w $page found $where, not the compressed page" ;;
  esac
  # The footer names the package and this version.
  footer=$(zcat "/usr/share/man/man1/$page.1.gz" | sed -n 's/^\.TH [A-Z]* 1 "[^"]*" "\([^"]*\)".*/\1/p')
  [ "$footer" = "sort-speedup $version" ] || fail "$page(1)'s footer is '$footer'"
done
for file in copyright changelog.gz; do
  [ -f "/usr/share/doc/$package/$file" ] || fail "no /usr/share/doc/$package/$file"
done
[ -f /usr/share/bash-completion/completions/sortlog ] || fail "no bash completion installed"

listed=$(dpkg -L "$package")
echo "package_test: dpkg -r $package"
dpkg -r "$package" >"$scratch/dpkg.txt" 2>&1 || {
  cat "$scratch/dpkg.txt" >&2
  fail "dpkg -r failed"
}
installed=false
status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
case $status in
  "" | "unknown ok not-installed" | "deinstall ok not-installed") ;;
  *) fail "after dpkg -r the package is '$status'" ;;
esac
while read -r path; do
  [ "$path" = "/." ] || [ -d "$path" ] || [ ! -e "$path" ] || fail "$path is left behind"
done <<<"$listed"
for path in "${new_paths[@]}"; do
  [ ! -e "$path" ] || fail "$path is left behind"
done
[ "${#new_paths[@]}" -gt 0 ] || fail "the package brought nothing new (installed before?)"

if ((failures)); then exit 1; fi
echo "package_test: the package installs, runs and removes cleanly"
