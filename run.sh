#!/usr/bin/env bash
# Installs what is missing, builds, and reads the bundled example instance with
# tarvane-instance: first its summary, then the same data as MiniZinc; then
# solves the bundled FlatZinc model with tarvane-fzn.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
tool="$root/build/tools/tarvane-instance"
spec="$root/examples/instances/jobshop.spec"
data="$root/examples/instances/ft03.txt"
echo "== summary of $data"
"$tool" -spec "$spec" "$data"
echo "== MiniZinc data"
"$tool" -spec "$spec" -dzn "$data"
echo "== solving examples/flatzinc/send-more-money.fzn with tarvane-fzn"
"$root/build/flatzinc/tarvane-fzn" -a "$root/examples/flatzinc/send-more-money.fzn"
