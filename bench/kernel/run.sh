#!/bin/sh
# Runs the kernel benchmark and the same models in GNU Prolog's finite-domain
# solver, and prints the CPU time ratio per instance (kernel / Prolog; below 1
# means the kernel is faster).
#
#   bench/kernel/run.sh BUILD-DIR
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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The Prolog model's all-different propagates values only: the kernel runs
# Golomb with the same strength (-val) for the comparison, and once more with
# its bounds-consistent distinct for reference.
"$bench" -val queens $queens golomb $golomb | tee "$work/kernel.txt"
echo "reference, bounds-consistent distinct:"
"$bench" golomb $golomb
for n in $queens; do
  gprolog --consult-file "$here/queens.pl" --query-goal "run($n),halt" 2>/dev/null | grep '^queens' >>"$work/prolog.txt"
done
for m in $golomb; do
  gprolog --consult-file "$here/golomb.pl" --query-goal "run($m),halt" 2>/dev/null | grep '^golomb' >>"$work/prolog.txt"
done
echo
echo "instance    kernel-ms  prolog-ms  ratio   answers (kernel / prolog)"
awk '
  FNR == NR { for (i = 3; i <= NF; i++) { split($i, kv, "="); v[$1 " " $2, kv[1]] = kv[2] } next }
  { key = $1 " " $2; pm = $NF; km = v[key, "ms"];
    ratio = pm > 0 ? km / pm : 0;
    printf "%-10s %10d %10d %6.2f   %s / %s\n", key, km, pm, ratio, v[key, "answer"], $4 }
' "$work/kernel.txt" "$work/prolog.txt"
