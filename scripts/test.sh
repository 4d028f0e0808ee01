#!/usr/bin/env bash
# Runs every test: installs what is missing, builds everything, runs the fuzzers, then ctest under a
# virtual display three times: the plain build (every test), the AddressSanitizer+UBSan build
# (label asan) and the ThreadSanitizer build (label tsan). Which folders each sanitizer runs is
# listed in tests/CMakeLists.txt. The sanitizer builds make only the test executables.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"

bash scripts/install-deps.sh

cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"

for pair in asan:address tsan:thread; do
    folder="build-${pair%%:*}"
    sanitizer="${pair#*:}"
    cmake -G Ninja -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DKEELMARK_SANITIZE="$sanitizer" \
        -DKEELMARK_BENCHMARKS=OFF -DKEELMARK_COPY_PLUGIN=OFF
    cmake --build "$folder" --target keelmark_tests -j "$jobs"
done

# The outside inputs (host state blocks, preset files) under libFuzzer, a bounded number of runs;
# before ctest so that ctest's summary closes the output.
bash scripts/fuzz.sh

# A report of any sanitizer fails the test that made it. Leaks are checked: the test main shuts the
# framework down, so whatever is still allocated at exit was lost.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

# A bare Xvfb has no window manager, so the atoms the framework asks for "only if they exist" are
# set on the root window first. Every run goes ahead even when one fails, and the command fails if
# any did. The screen holds the largest window, 1920 x 1200.
xvfb-run -a -s "-screen 0 2048x1536x24 -noreset" sh -c '
    for atom in WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS WM_STATE WM_CHANGE_STATE _NET_WM_PING; do
        xprop -root -f "$atom" 8s -set "$atom" x
    done
    failed=""
    ctest --test-dir build --output-on-failure -j "$1" || failed="$failed plain"
    ctest --test-dir build-asan -L asan --output-on-failure -j "$1" || failed="$failed asan"
    ctest --test-dir build-tsan -L tsan --output-on-failure -j "$1" || failed="$failed tsan"
    if [ -n "$failed" ]; then
        echo "Failed test runs:$failed"
        exit 1
    fi
' sh "$jobs"
