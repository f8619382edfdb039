#!/usr/bin/env bash
# Builds the reading engine's libFuzzer targets with clang (ASan + UBSan) and
# runs each for a bounded time. Not part of CI.
#
#   scripts/fuzz-read.sh [SECONDS_PER_TARGET] [TARGET...]
#
# Targets: fuzz-read (fixed specs, fuzzed input) and fuzz-spec-read (fuzzed
# spec and input). Seeds come from instance/read/fuzz/corpus/TARGET; the
# growing corpus and any crashing inputs stay in the build folder
# (build-fuzz-read/ by default, or $FUZZ_BUILD). A crashing input found here
# belongs in the regression tests of tests/instance-read.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz-read fuzz-spec-read)
out=${FUZZ_BUILD:-$root/build-fuzz-read}
cxx=${CXX_FUZZ:-clang++}
flags=(-std=c++20 -O1 -g -I"$root" -fno-omit-frame-pointer)
mkdir -p "$out/obj" "$out/findings"

sources=("$root"/instance/*.cpp "$root"/instance/spec/*.cpp "$root"/instance/read/*.cpp
         "$root"/kernel/exception.cpp "$root"/kernel/support/region.cpp)
objects=()
stale=()
for src in "${sources[@]}"; do
  obj="$out/obj/$(echo "${src#"$root"/}" | tr / _).o"
  objects+=("$obj")
  # Any newer header makes the object stale too: the records it uses may have changed.
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$root/instance" "$root/kernel" -name '*.h' -newer "$obj" -print -quit)" ]; then
    stale+=("$src" "$obj")
  fi
done
if [ ${#stale[@]} -gt 0 ]; then
  printf '%s\n' "${stale[@]}" |
    xargs -n2 -P2 sh -c "$cxx ${flags[*]} -fsanitize=fuzzer-no-link,address,undefined -c \"\$0\" -o \"\$1\""
fi

status=0
for target in "${targets[@]}"; do
  "$cxx" "${flags[@]}" -fsanitize=fuzzer,address,undefined \
    "$root/instance/read/fuzz/$target.cpp" "${objects[@]}" -o "$out/$target"
  mkdir -p "$out/corpus-$target"
  nice -n 19 "$out/$target" "$out/corpus-$target" "$root/instance/read/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="$out/findings/$target-" -print_final_stats=1 || status=1
done
[ $status -eq 0 ] || echo "findings in $out/findings" >&2
exit $status
