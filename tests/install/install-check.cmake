# Script run by the install-consumer test: install, then build and run the
# consumer program with each of the two ways an outside project finds us.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_ok program how)
  run_step("running the ${how} build" ${program})
  if(NOT step_output STREQUAL "n = 3, v[2] = 6, row 1 has 1 element\n")
    message(FATAL_ERROR "the ${how} build printed '${step_output}'")
  endif()
endfunction()

run_step("installing" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
# The installed tool must find the installed libraries by itself.
run_step("running the installed tool" ${prefix}/bin/tarvane-instance -help)
if(NOT step_output MATCHES "^usage: tarvane-instance -spec SPEC")
  message(FATAL_ERROR "the installed tool printed '${step_output}'")
endif()

run_step("configuring with find_package" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/cmake-build
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}")
run_step("building with find_package" ${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
expect_ok(${WORK_DIR}/cmake-build/model "find_package")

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
# The .pc file finds its prefix from its own location, so an install to any
# prefix works without redefining anything.
run_step("asking pkg-config" ${PKG_CONFIG} --cflags --libs tarvane)
string(STRIP "${step_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags} ${CONSUMER_FLAGS}")
run_step("building with pkg-config" ${CXX} ${CONSUMER_DIR}/model.cpp -o ${WORK_DIR}/model-pc ${flags})
expect_ok(${WORK_DIR}/model-pc "pkg-config")
