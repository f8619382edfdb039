#!/usr/bin/env bash
# Builds the FlatZinc front end's libFuzzer target with clang (ASan + UBSan)
# and runs it for a bounded time. Not part of CI.
#
#   scripts/fuzz-fzn.sh [SECONDS]
#
# Seeds come from flatzinc/fuzz/corpus; the growing corpus and any crashing
# inputs stay in the build folder (build-fuzz-fzn/ by default, or
# $FUZZ_BUILD). A crashing input found here belongs in the regression
# fixtures of tests/flatzinc (fuzz-regressions/).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=${FUZZ_BUILD:-$root/build-fuzz-fzn}
cxx=${CXX_FUZZ:-clang++}
flags=(-std=c++20 -O1 -g -I"$root" -fno-omit-frame-pointer)
mkdir -p "$out/obj" "$out/findings" "$out/corpus"

sources=("$root"/flatzinc/{ast,parser,space,registry,builtins,builtins-bool,globals}.cpp
         "$root"/kernel/*.cpp "$root"/kernel/*/*.cpp "$root"/search/*.cpp "$root"/search/par/*.cpp
         "$root"/support/*.cpp)
objects=()
stale=()
for src in "${sources[@]}"; do
  [ -f "$src" ] || continue
  obj="$out/obj/$(echo "${src#"$root"/}" | tr / _).o"
  objects+=("$obj")
  # Any newer header makes the object stale too.
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$root/flatzinc" "$root/kernel" "$root/search" -name '*.h' -newer "$obj" -print -quit)" ]; then
    stale+=("$src" "$obj")
  fi
done
if [ ${#stale[@]} -gt 0 ]; then
  printf '%s\n' "${stale[@]}" |
    xargs -n2 -P2 sh -c "$cxx ${flags[*]} -fsanitize=fuzzer-no-link,address,undefined -c \"\$0\" -o \"\$1\""
fi
"$cxx" "${flags[@]}" -fsanitize=fuzzer,address,undefined "$root/flatzinc/fuzz/fuzz_fzn.cpp" "${objects[@]}" \
  -lpthread -o "$out/fuzz_fzn"

status=0
nice -n 19 "$out/fuzz_fzn" "$out/corpus" "$root/flatzinc/fuzz/corpus" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
  -artifact_prefix="$out/findings/fuzz_fzn-" -print_final_stats=1 || status=1
[ $status -eq 0 ] || echo "findings in $out/findings" >&2
exit $status
