#!/bin/sh
# Runs bench-mpi on 1, 2 and 4 processes of this machine (loopback only, as
# root if need be); extra arguments go to bench-mpi (-queens N -golomb M ...).
#   bench/mpi/run.sh [BUILD-DIR] [ARGS...]
build=${1:-build}
[ $# -gt 0 ] && shift
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_btl=self,vader,tcp OMPI_MCA_btl_tcp_if_include=lo OMPI_MCA_oob_tcp_if_include=lo
for np in 1 2 4; do
  mpirun --oversubscribe --bind-to none -np "$np" "$build/bench/mpi/bench-mpi" "$@" | { [ "$np" = 1 ] && cat || tail -n +3; }
done
