# The float variables and constraints of the kernel (included by the kernel's
# CMakeLists.txt). Interval arithmetic changes the rounding mode around every
# operation: these sources are compiled with -frounding-math so that the
# compiler keeps the arithmetic where the modes are set. MPFR computes the
# bounds of the transcendental functions.
set(_float_sources
  float/val.cpp
  float/mpfr.cpp
  float/var.cpp
  float/rel.cpp
  float/linear.cpp
  float/functions.cpp
  float/arithmetic.cpp
  float/branch.cpp)
target_sources(tarvanekernel PRIVATE ${_float_sources})
set_source_files_properties(${_float_sources} PROPERTIES COMPILE_OPTIONS "-frounding-math")
find_library(TARVANE_MPFR_LIBRARY mpfr REQUIRED)
find_library(TARVANE_GMP_LIBRARY gmp REQUIRED)
target_link_libraries(tarvanekernel PRIVATE ${TARVANE_MPFR_LIBRARY} ${TARVANE_GMP_LIBRARY})
