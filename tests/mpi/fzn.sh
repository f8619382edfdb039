#!/bin/sh
# Solves a FlatZinc model with tarvane-fzn and with tarvane-fzn --mpi under
# mpirun and checks that both print the same: the same solutions (in any
# order: blocks ending in "----------" are compared sorted) and the same
# status line. Statistics lines are left out but for the objective.
#   fzn.sh TARVANE-FZN "MPIRUN..." FILE OPTIONS...
fzn=$1
mpirun=$2
file=$3
shift 3
blocks() {
  # One line per solution block or status line, sorted.
  awk '/^%%%mzn-stat: objective=/ { print; next }
       /^%%%/ { next }
       /^----------$/ { print block; block = ""; next }
       /^=====/ || /^==========$/ { print; next }
       { block = block $0 "|" }' | sort
}
seq=$("$fzn" "$@" "$file" 2>&1) || { echo "FAIL: sequential run: $seq"; exit 1; }
# shellcheck disable=SC2086  # the mpirun command and its options are words
par=$($mpirun "$fzn" --mpi "$@" "$file" 2>&1) || { echo "FAIL: distributed run: $par"; exit 1; }
a=$(printf '%s\n' "$seq" | blocks)
b=$(printf '%s\n' "$par" | blocks)
if [ "$a" != "$b" ]; then
  echo "FAIL: the outputs differ"
  echo "== sequential"; printf '%s\n' "$seq"
  echo "== distributed"; printf '%s\n' "$par"
  exit 1
fi
printf '%s\n' "$par"
echo "ok: same output ($(printf '%s\n' "$a" | wc -l) lines compared)"
