# Script run by the install-consumer test: installs the build tree into a fresh
# prefix, checks what was installed, then builds and runs the consumer programs
# with each of the two ways an outside project finds us (find_package and
# pkg-config), adding no flags of their own.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${WORK_DIR})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

# Runs a built consumer program and compares its whole standard output.
function(expect_output program how expected)
  run_step("running ${program} (${how} build)" ${WORK_DIR}/${how}/${program} ${ARGN})
  if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "the ${how} build of ${program} printed '${step_output}', expected '${expected}'")
  endif()
endfunction()

# The runner of the harness test prints a summary; one test, passed.
function(expect_harness_pass how)
  run_step("running harness-test (${how} build)" ${WORK_DIR}/${how}/harness-test -iter 1)
  if(NOT step_output MATCHES "1 ran, 1 passed, 0 failed")
    message(FATAL_ERROR "the ${how} build of harness-test printed '${step_output}'")
  endif()
endfunction()

function(expect_all how)
  expect_output(model ${how} "n = 3, v[2] = 6, row 1 has 1 element\n")
  expect_output(kernel-model ${how} "makespan 9\nplacements 6\n")
  expect_harness_pass(${how})
endfunction()

run_step("installing" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The installed tool must find the installed libraries, and the installed ready
# specs by short name, by itself (it runs outside the source tree here).
run_step("running the installed tool" ${prefix}/bin/tarvane-instance -help)
if(NOT step_output MATCHES "^usage: tarvane-instance -spec SPEC")
  message(FATAL_ERROR "the installed tool printed '${step_output}'")
endif()
run_step("checking a ready spec by name" ${prefix}/bin/tarvane-instance -check tsplib)
if(NOT step_output STREQUAL "tsplib: ok (format tsplib)\n")
  message(FATAL_ERROR "the installed tool printed '${step_output}' for -check tsplib")
endif()

# Only public headers are installed, and each finds every header it includes.
set(include_root ${prefix}/include/tarvane)
foreach(private instance/spec instance/read int/inter-distance int/minimum-distance)
  if(EXISTS ${include_root}/${private})
    message(FATAL_ERROR "the private headers of ${private} were installed")
  endif()
endforeach()
file(GLOB_RECURSE installed_headers RELATIVE ${include_root} ${include_root}/*.h)
if(NOT installed_headers)
  message(FATAL_ERROR "no headers were installed below ${include_root}")
endif()
foreach(header ${installed_headers})
  file(STRINGS ${include_root}/${header} includes REGEX "^#include \"")
  get_filename_component(header_dir ${header} DIRECTORY)
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT EXISTS ${include_root}/${included} AND NOT EXISTS ${include_root}/${header_dir}/${included})
      message(FATAL_ERROR "installed header ${header} includes \"${included}\", which is not installed")
    endif()
  endforeach()
endforeach()

run_step("configuring with find_package" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/find_package
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}")
run_step("building with find_package" ${CMAKE_COMMAND} --build ${WORK_DIR}/find_package)
expect_all(find_package)

if(NOT PKG_CONFIG)
  message(STATUS "pkg-config is not installed; the pkg-config build is skipped")
  return()
endif()
find_file(pc tarvane.pc PATHS ${prefix} PATH_SUFFIXES lib/pkgconfig lib64/pkgconfig
  lib/x86_64-linux-gnu/pkgconfig NO_DEFAULT_PATH)
if(NOT pc)
  message(FATAL_ERROR "tarvane.pc was not installed below ${prefix}")
endif()
get_filename_component(pcdir ${pc} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pcdir})
# The .pc files find their prefix from their own location, so an install to
# any prefix works without redefining anything.
file(MAKE_DIRECTORY ${WORK_DIR}/pkg-config)
foreach(build "model;tarvane" "kernel-model;tarvane" "harness-test;tarvane-test")
  list(GET build 0 program)
  list(GET build 1 module)
  run_step("asking pkg-config for ${module}" ${PKG_CONFIG} --cflags --libs ${module})
  string(STRIP "${step_output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags} ${CONSUMER_FLAGS}")
  run_step("building ${program} with pkg-config" ${CXX} -O1 ${CONSUMER_DIR}/${program}.cpp
    -o ${WORK_DIR}/pkg-config/${program} ${flags})
endforeach()
expect_all(pkg-config)
