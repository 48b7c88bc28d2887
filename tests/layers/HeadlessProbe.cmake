# Builds the probes of one headless library (tests/layers/CMakeLists.txt) and checks each outcome.
#   cmake -D BUILD_DIR=<build folder> -D PROBES=<probe>=<compiles|guard>,... -P HeadlessProbe.cmake
# "compiles": the probe must build. "guard": its build must fail, and its first and only error
# (the probe compiles with -Wfatal-errors) must be the guard's, a use of one of the export macros
# that base/HeadlessGuard.h poisons. Any other failure (a header not found, a syntax error) fails
# the test, as does a build that succeeds.

string(REPLACE "," ";" PROBES "${PROBES}")
foreach(entry IN LISTS PROBES)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 probe)
  list(GET entry 1 expect)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${probe}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expect STREQUAL "compiles")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${probe} must compile, but failed:\n${output}")
    endif()
    message(STATUS "${probe}: compiles")
  elseif(result EQUAL 0)
    message(FATAL_ERROR "${probe} must stop at the headless guard, but compiled:\n${output}")
  elseif(NOT output MATCHES "poisoned" OR NOT output MATCHES "Q_(WIDGETS|PRINTSUPPORT)_EXPORT")
    message(FATAL_ERROR "${probe} failed, but not at the headless guard:\n${output}")
  else()
    message(STATUS "${probe}: stopped at the headless guard")
  endif()
endforeach()
