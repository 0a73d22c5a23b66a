#!/usr/bin/env bash
# build.sh as a fresh machine runs it, with the system's tools replaced by stand-ins that write
# down what they were asked: an unknown command prints the usage and touches nothing; `run`
# would install no database server, `test` would install PostgreSQL for its cluster.
# usage: build_sh_test.sh SOURCE_FOLDER
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build"
for tool in apt-get sudo ctest; do
    printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
done
# The build stops where the test asks (so that `test` never reaches the printing set-up).
printf '#!/bin/sh\necho "cmake $*" >> "%s/calls"\n[ -z "${STOP_AT_BUILD:-}" ] || [ "$1" != --build ]\n' "$work" \
    >"$work/bin/cmake"
# Nothing is installed, as on a fresh machine.
printf '#!/bin/sh\necho "dpkg-query $*" >> "%s/calls"\nexit 1\n' "$work" >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho "morvex started" >> "%s/calls"\n' "$work" >"$work/build/morvex"
chmod +x "$work"/bin/* "$work/build/morvex"
fail() { echo "FAIL: $*"; [ -f "$work/calls" ] && sed 's/^/    /' "$work/calls"; exit 1; }
run() { PATH="$work/bin:$PATH" MORVEX_BUILD_DIR="$work/build" bash "$source_dir/build.sh" "$@" >"$work/out" 2>"$work/err"; }

run nosuch
status=$?
[ "$status" -eq 2 ] || fail "unknown command: exit $status, not 2"
grep -q '^build.sh: unknown command "nosuch"$' "$work/err" || fail "unknown command: $(cat "$work/err")"
grep -q '^usage: bash build.sh \[run|test|' "$work/err" || fail "no usage: $(cat "$work/err")"
[ ! -e "$work/calls" ] || fail "an unknown command installed or built something"

run --help
[ $? -eq 0 ] && grep -q '^usage: bash build.sh' "$work/out" && [ ! -e "$work/calls" ] || fail "--help"

run run
grep -q '^apt-get install' "$work/calls" || fail "run: installed nothing on a fresh machine"
grep '^apt-get install' "$work/calls" | grep -qw postgresql && fail "run installs a database server"
grep -q '^apt-get install.* libqt6sql6-psql' "$work/calls" || fail "run: no PostgreSQL driver"
grep -q '^morvex started$' "$work/calls" || fail "run did not start the program"
rm -f "$work/calls"

STOP_AT_BUILD=1 run test
grep '^apt-get install' "$work/calls" | head -1 | grep -qw postgresql || fail "test installs no PostgreSQL"
echo "build.sh: unknown commands refused, run without and test with a database server"
