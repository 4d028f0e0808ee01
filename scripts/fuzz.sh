#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded number of
# inputs, starting from the checked-in seeds. KEELMARK_FUZZ_RUNS sets the count (default 20000).
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${KEELMARK_FUZZ_RUNS:-20000}"
jobs="${KEELMARK_FUZZ_JOBS:-$(nproc)}"

cmake -G Ninja -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs"

status=0
for target in state preset manifest; do
    # New inputs go to a scratch folder, so the checked-in seeds stay as they are.
    scratch="build-fuzz/corpus-$target"
    log="build-fuzz/fuzz_$target.log"
    mkdir -p "$scratch"
    echo "Fuzzing $target for $runs inputs"
    # Leaks are not checked: the framework is started once and never shut down.
    if ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz_$target" -runs="$runs" -max_len=65536 -timeout=10 \
        -rss_limit_mb=4096 -seed=1 -artifact_prefix=build-fuzz/ "$scratch" "fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E "^Done [0-9]+ runs" "$log"
    else
        tail -n 60 "$log"
        echo "fuzz_$target failed; the input is in build-fuzz/ (see $log)"
        status=1
    fi
done
exit "$status"
