#!/bin/sh
# Runs an MPI job in which one rank dies or freezes mid-search and checks
# that the job ends (well within the 60 s allowed here), fails, says why,
# and reports no answer.
#   fault.sh PATTERN COMMAND...   PATTERN: what the output must contain (grep -E)
pattern=$1
shift
start=$(date +%s)
out=$(timeout -k 5 60 "$@" 2>&1)
rc=$?
took=$(($(date +%s) - start))
printf '%s\n' "$out"
if [ "$took" -ge 60 ]; then
  echo "FAIL: the job did not end by itself (killed after $took s)"
  exit 1
fi
if [ "$rc" -eq 0 ]; then
  echo "FAIL: the job ended with status 0"
  exit 1
fi
if printf '%s\n' "$out" | grep -q '^solutions:'; then
  echo "FAIL: an answer was reported"
  exit 1
fi
if ! printf '%s\n' "$out" | grep -Eq "$pattern"; then
  echo "FAIL: no line matches '$pattern'"
  exit 1
fi
echo "ok: the job failed with status $rc after $took s"
