#!/bin/sh
# Builds the spec compiler's libFuzzer target with clang++ (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time. Not part of CI.
#
#   scripts/fuzz-spec.sh [SECONDS] [OUTPUT-DIR]
#
# SECONDS defaults to 300. The growing corpus and any crashing inputs
# (crash-*, timeout-*, oom-*) are kept in OUTPUT-DIR (default build-spec-fuzz);
# crashing inputs belong in tests/instance-spec/robustness-test.cpp once fixed.
set -eu
seconds=${1:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$root/build-spec-fuzz}
mkdir -p "$out/corpus" "$out/artifacts"
cxx=${CXX_FUZZ:-clang++}

"$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" \
  "$root"/instance/spec/*.cpp "$root/instance/instance.cpp" "$root/kernel/exception.cpp" \
  "$root/instance/spec/fuzz/compile-fuzz.cpp" \
  -o "$out/spec-compile-fuzz"

cp -n "$root"/instance/spec/fuzz/corpus/* "$out/corpus/" 2>/dev/null || true
# The project's own reader specs make good seeds as well.
cp -n "$root"/specs/*.spec "$out/corpus/" 2>/dev/null || true
cd "$out"
exec ./spec-compile-fuzz corpus \
  -dict="$root/instance/spec/fuzz/spec.dict" \
  -max_total_time="$seconds" -max_len=8192 -timeout=25 -rss_limit_mb=2048 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1
