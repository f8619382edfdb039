#!/bin/sh
# Runs the kernel benchmark and the same models in GNU Prolog's finite-domain
# solver, and prints the CPU time ratio per instance (kernel / Prolog; below 1
# means the kernel is faster).
#
#   bench/kernel/run.sh BUILD-DIR
#
# Every instance is solved again and again on both sides until MIN_MS
# milliseconds of CPU time (default 1000) have passed, and the mean time of one
# solve is compared, so that instances of a few milliseconds are measured well
# above the clock's resolution.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD-DIR}
bench="$build/bench/kernel/kernel-bench"
[ -x "$bench" ] || cmake --build "$build" -j2 --target kernel-bench
if ! command -v gprolog >/dev/null 2>&1; then
  echo "installing gprolog" >&2
  sudo apt-get install -y gprolog >/dev/null 2>&1 || apt-get install -y gprolog >/dev/null
fi
queens=${QUEENS:-10 11 12}
golomb=${GOLOMB:-8 9 10}
min_ms=${MIN_MS:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The Prolog model's all-different propagates values only: the kernel runs
# Golomb with the same strength (-val) for the comparison, and once more with
# its bounds-consistent distinct for reference.
"$bench" -val -min-ms "$min_ms" queens $queens golomb $golomb | tee "$work/kernel.txt"
echo "reference, bounds-consistent distinct:"
"$bench" -min-ms "$min_ms" golomb $golomb
echo "reference, recomputation with the engines' default distances (c_d 8, a_d 2):"
"$bench" -val -min-ms "$min_ms" -c_d 8 queens $queens golomb $golomb
for n in $queens; do
  gprolog --consult-file "$here/queens.pl" --query-goal "run($n,$min_ms),halt" 2>/dev/null | grep '^queens' >>"$work/prolog.txt"
done
for m in $golomb; do
  gprolog --consult-file "$here/golomb.pl" --query-goal "run($m,$min_ms),halt" 2>/dev/null | grep '^golomb' >>"$work/prolog.txt"
done
echo
echo "instance    kernel-ms  prolog-ms  ratio   answers (kernel / prolog)"
awk '
  FNR == NR { for (i = 3; i <= NF; i++) { split($i, kv, "="); v[$1 " " $2, kv[1]] = kv[2] } next }
  { key = $1 " " $2; pm = $NF; km = v[key, "ms"];
    ratio = pm > 0 ? km / pm : 0;
    printf "%-10s %10.1f %10.1f %6.2f   %s / %s\n", key, km, pm, ratio, v[key, "answer"], $4 }
' "$work/kernel.txt" "$work/prolog.txt"
