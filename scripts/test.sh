#!/usr/bin/env bash
# Runs every test: installs what is missing, makes three builds, runs the fuzzers, then ctest in each
# build under a virtual display.
#   build/       the plain build: the plug-in, every test (the hosted test and the gallery included),
#                the benchmarks and the tools; its run is every test.
#   build-asan/  clang with AddressSanitizer and UndefinedBehaviorSanitizer: the tests its list names
#                (label asan) and the three libFuzzer targets, from one compile of the framework.
#   build-tsan/  ThreadSanitizer: the tests its list names (label tsan).
# Which tests each sanitizer build compiles and runs is listed in tests/CMakeLists.txt.
#
# Every part runs even when an earlier one failed (a part whose build failed is skipped); the
# command fails at the end naming each part that failed. The time of each part is printed.
# The plug-in bundle stays in build/: the command never replaces the one installed in ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

# KEELMARK_JOBS caps the parallel jobs of the builds and the ctest runs (default: every core).
jobs="${KEELMARK_JOBS:-$(nproc)}"
export KEELMARK_FUZZ_JOBS="${KEELMARK_FUZZ_JOBS:-$jobs}"
display_args="-screen 0 2048x1536x24 -noreset"
mkdir -p build
log_dir="build/test-logs"
mkdir -p "$log_dir"
rm -f "$log_dir"/ctest-*.log

failed=()
times=()
total_start=$SECONDS

# stage NAME COMMAND...: runs the command with errexit, records its time and whether it failed.
stage()
{
    local name="$1"
    shift
    local start=$SECONDS status
    echo "=== $name"
    set +e
    ( set -e; "$@" )
    status=$?
    set -e
    local elapsed=$((SECONDS - start))
    local verdict="ok"
    if [ "$status" -ne 0 ]; then
        verdict="FAILED"
        failed+=("$name")
    fi
    times+=("$(printf '%-16s %3dm %02ds  %s' "$name" $((elapsed / 60)) $((elapsed % 60)) "$verdict")")
    echo "=== $name: $verdict after $((elapsed / 60))m $((elapsed % 60))s"
}

# skipped NAME REASON: a part that cannot run because a part it needs failed.
skipped()
{
    failed+=("$1")
    times+=("$(printf '%-16s    skipped  (%s)' "$1" "$2")")
    echo "=== $1: skipped ($2)"
}

has_failed()
{
    local name
    for name in "${failed[@]}"; do
        [ "$name" = "$1" ] && return 0
    done
    return 1
}

build_plain()
{
    cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=Release -DKEELMARK_COPY_PLUGIN=OFF
    cmake --build build -j "$jobs"
}

build_asan()
{
    # An AddressSanitizer folder made by an older layout with another compiler cannot switch to clang.
    if [ -f build-asan/CMakeCache.txt ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*clang" build-asan/CMakeCache.txt; then
        echo "build-asan was configured with another compiler; starting it afresh with clang"
        rm -rf build-asan
    fi
    cmake -G Ninja -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DKEELMARK_SANITIZE=address \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DKEELMARK_BENCHMARKS=OFF -DKEELMARK_COPY_PLUGIN=OFF
    cmake --build build-asan --target keelmark_tests keelmark_fuzz_targets -j "$jobs"
}

build_tsan()
{
    cmake -G Ninja -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DKEELMARK_SANITIZE=thread \
        -DKEELMARK_BENCHMARKS=OFF -DKEELMARK_COPY_PLUGIN=OFF
    cmake --build build-tsan --target keelmark_tests -j "$jobs"
}

# run_ctest FOLDER [ctest arguments...]: ctest under a virtual display, its output kept in the log
# folder for the summary. A bare Xvfb has no window manager, so the atoms the framework asks for
# "only if they exist" are set on the root window first. The screen holds the largest window.
run_ctest()
{
    local folder="$1"
    shift
    xvfb-run -a -s "$display_args" sh -c '
        for atom in WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS WM_STATE WM_CHANGE_STATE _NET_WM_PING; do
            xprop -root -f "$atom" 8s -set "$atom" x
        done
        exec "$@"
    ' sh ctest --test-dir "$folder" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log_dir/ctest-$folder.log"
    return "${PIPESTATUS[0]}"
}

stage deps bash scripts/install-deps.sh
stage build-plain build_plain
stage build-asan build_asan
stage build-tsan build_tsan

# The outside inputs under libFuzzer, a bounded number of runs (KEELMARK_FUZZ_RUNS).
if has_failed build-asan; then
    skipped fuzz "build-asan failed"
else
    stage fuzz bash scripts/fuzz.sh
fi

# A report of any sanitizer fails the test that made it. Leaks are checked: the test main shuts the
# framework down, so whatever is still allocated at exit was lost; tests/lsan.supp names the
# libraries of others whose own leaks are left out.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

for part in plain:build asan:build-asan tsan:build-tsan; do
    name="${part%%:*}"
    folder="${part#*:}"
    label=()
    [ "$name" = plain ] || label=(-L "$name")
    if has_failed "build-$name"; then
        skipped "ctest-$name" "build-$name failed"
    else
        stage "ctest-$name" run_ctest "$folder" "${label[@]}"
    fi
done

echo
echo "Times:"
printf '  %s\n' "${times[@]}"
total=$((SECONDS - total_start))
echo "  total            $((total / 60))m $((total % 60))s"

# One closing line for the three ctest runs together.
passed_sum=0
failed_sum=0
for log in "$log_dir"/ctest-*.log; do
    [ -f "$log" ] || continue
    line="$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$log" | tail -n 1 || true)"
    [ -n "$line" ] || continue
    bad="$(sed -E 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
    all="$(sed -E 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")"
    passed_sum=$((passed_sum + all - bad))
    failed_sum=$((failed_sum + bad))
done

if ((${#failed[@]})); then
    echo "Failed parts: ${failed[*]}"
    echo "tests: $passed_sum passed, $failed_sum failed"
    exit 1
fi
echo "tests: $passed_sum passed, $failed_sum failed"
