#!/usr/bin/env bash
# Runs the libFuzzer targets for a bounded number of inputs each, starting from the checked-in
# seeds. They are built in the clang AddressSanitizer+UBSan build (build-asan/, which the tests use
# too); this script configures and builds them there if needed. KEELMARK_FUZZ_RUNS sets the count
# (default 20000). Every target runs even when one fails; the script fails at the end naming each
# target that failed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${KEELMARK_FUZZ_RUNS:-20000}"
jobs="${KEELMARK_FUZZ_JOBS:-$(nproc)}"
folder="${KEELMARK_FUZZ_BUILD:-build-asan}"

if [ ! -f "$folder/CMakeCache.txt" ]; then
    cmake -G Ninja -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DKEELMARK_SANITIZE=address \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DKEELMARK_BENCHMARKS=OFF -DKEELMARK_COPY_PLUGIN=OFF >/dev/null
fi
if ! grep -q "^KEELMARK_FUZZ:BOOL=ON" "$folder/CMakeCache.txt"; then
    echo "$folder has no fuzz targets: it must be configured with clang and -DKEELMARK_SANITIZE=address" >&2
    exit 1
fi
cmake --build "$folder" --target keelmark_fuzz_targets -j "$jobs"

failed=()
for target in state preset manifest; do
    # New inputs go to a scratch folder, so the checked-in seeds stay as they are.
    scratch="$folder/fuzz/corpus-$target"
    log="$folder/fuzz/fuzz_$target.log"
    mkdir -p "$scratch"
    echo "Fuzzing $target for $runs inputs"
    # Leaks are not checked: the framework is started once and never shut down. An undefined
    # behaviour report stops the run like a crash, with the input saved.
    if ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$folder/fuzz/fuzz_$target" -runs="$runs" -max_len=65536 -timeout=10 \
        -rss_limit_mb=4096 -seed=1 -artifact_prefix="$folder/fuzz/" "$scratch" "fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E "^Done [0-9]+ runs" "$log"
    else
        tail -n 60 "$log"
        echo "fuzz_$target failed; the input is in $folder/fuzz/ (see $log)"
        failed+=("fuzz_$target")
    fi
done

if ((${#failed[@]})); then
    echo "Failed fuzz targets: ${failed[*]}"
    exit 1
fi
