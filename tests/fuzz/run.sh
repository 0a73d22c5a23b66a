#!/usr/bin/env bash
# Builds the fuzz targets (bash build.sh fuzz, into build-fuzz/) and runs each for SECONDS
# seconds, all at once, starting from its seed corpus in tests/fuzz/corpus/<target>/.
#   bash tests/fuzz/run.sh 30            every target, 30 s each
#   bash tests/fuzz/run.sh 600 fuzz_ini  one target
# A crash, a sanitizer report, a leak or a broken check stops that target and fails the run;
# the input that caused it is kept as build-fuzz/findings/<target>/crash-* (or leak-*, timeout-*),
# to be replayed with: build-fuzz/tests/fuzz/<target> FILE
# Inputs that reached new code are kept in build-fuzz/corpus/<target>/ for the next run.
set -euo pipefail
seconds=${1:?usage: bash tests/fuzz/run.sh SECONDS [TARGET...]}
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
fuzz_dir=${MORVEX_FUZZ_BUILD_DIR:-build-fuzz}
bash build.sh fuzz
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_record fuzz_ini fuzz_archive fuzz_bundle fuzz_received_text fuzz_settings fuzz_meter fuzz_received_folder fuzz_sending)

# The targets run side by side (each for the full time), so the run takes SECONDS, not three times.
run_target() {
    local target=$1 corpus=$fuzz_dir/corpus/$1 findings=$fuzz_dir/findings/$1
    mkdir -p "$corpus" "$findings"
    "$fuzz_dir/tests/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "tests/fuzz/corpus/$target" \
        >"$fuzz_dir/$target.log" 2>&1
}
echo "== fuzzing ${targets[*]}: $seconds s each"
pids=()
for target in "${targets[@]}"; do
    run_target "$target" &
    pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    echo "== $target"
    grep -E "^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added):" \
        "$fuzz_dir/$target.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$fuzz_dir/$target.log"
        echo "== $target FAILED (exit $status); input kept in $fuzz_dir/findings/$target/, log in $fuzz_dir/$target.log"
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
echo "fuzzing: no finding in ${targets[*]}"
