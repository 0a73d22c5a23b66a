#!/usr/bin/env bash
# Runs one Qt Test executable for CTest and makes its skips visible. A QSKIP leaves the
# executable's exit status at 0, which CTest would count as passed; here:
#   - a failure (any non-zero status) stays a failure;
#   - otherwise, skipped functions are listed with their reasons and the run ends with status 77,
#     which CTest shows as "Skipped" (SKIP_RETURN_CODE), the passed functions still counted in the
#     output above;
#   - with MORVEX_REQUIRE_ALL=1 (what .ci/run sets) a skip fails the test instead.
# Usage: run_qtest.sh EXECUTABLE [ARGUMENTS...]
set -uo pipefail
log=$(mktemp "${TMPDIR:-/tmp}/morvex-qtest.XXXXXX")
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"
skips=$(grep -E '^SKIP   : ' "$log" || true)
[ -z "$skips" ] && exit 0
count=$(printf '%s\n' "$skips" | wc -l)
echo
echo "$(basename "$1"): $count test function(s) skipped:"
printf '%s\n' "$skips" | sed 's/^SKIP   : /    /'
if [ "${MORVEX_REQUIRE_ALL:-0}" = 1 ]; then
    echo "MORVEX_REQUIRE_ALL=1: every test must run here, so a skip fails."
    exit 1
fi
exit 77
