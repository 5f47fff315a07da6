# The one scale factor of the tests' time limits, SUITE_TIME_SCALE (a positive
# number): every limit a test sets (termtest/time_scale.h, the drivers written
# in shell and JavaScript) and every CTest TIMEOUT is multiplied by it. The
# tree's value is the default; SUITE_TIME_SCALE set in the environment of a
# test run wins. The sanitizer tree runs its programs several times slower
# than the optimised one, and so gets 3, as does a tree whose tests run under
# an emulator (Wine, qemu); every other tree 1.
if(SUITE_SANITIZE OR CMAKE_CROSSCOMPILING_EMULATOR)
  set(suite_default_time_scale 3)
else()
  set(suite_default_time_scale 1)
endif()
set(SUITE_TIME_SCALE ${suite_default_time_scale} CACHE STRING
  "The factor of every time limit of the tests (a positive number; 3 in a sanitizer or emulated tree, else 1)")
if(NOT SUITE_TIME_SCALE MATCHES "^([0-9]+|[0-9]*\\.[0-9]+)$" OR SUITE_TIME_SCALE MATCHES "^[0.]+$")
  message(FATAL_ERROR "SUITE_TIME_SCALE must be a positive number, not '${SUITE_TIME_SCALE}'")
endif()

# `seconds` times the scale, rounded up, in `out`: for a test's TIMEOUT property.
function(suite_scaled_seconds out seconds)
  string(REGEX MATCH "^([0-9]*)\\.?([0-9]*)$" parts "${SUITE_TIME_SCALE}")
  set(whole "${CMAKE_MATCH_1}")
  set(fraction "${CMAKE_MATCH_2}")
  if(whole STREQUAL "")
    set(whole 0)
  endif()
  string(LENGTH "${fraction}" digits)
  string(REPEAT "0" ${digits} zeros)
  set(unit "1${zeros}")
  if(fraction STREQUAL "")
    set(fraction 0)
  endif()
  math(EXPR result "${seconds} * ${whole} + (${seconds} * ${fraction} + ${unit} - 1) / ${unit}")
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# CTest's limit for a test that sets none: 10 minutes (CTest's own default is
# 1500 s), scaled; the test presets leave it to this.
suite_scaled_seconds(DART_TESTING_TIMEOUT 600)

# Every test ctest runs in this tree gets the tree's scale in its environment,
# unless the run's own environment sets one: ctest reads this file before it
# reads any test.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/suite-time-scale.cmake CONTENT [=[
if(NOT DEFINED ENV{SUITE_TIME_SCALE})
  set(ENV{SUITE_TIME_SCALE} "@SUITE_TIME_SCALE@")
endif()
]=] @ONLY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
  ${PROJECT_BINARY_DIR}/suite-time-scale.cmake)

# How long GoogleTest's listing of a test program may take when ctest starts
# (DISCOVERY_TIMEOUT; CMake's own 5 s is short for a sanitized or emulated
# program on a busy machine), scaled: every gtest_discover_tests passes it.
suite_scaled_seconds(SUITE_DISCOVERY_TIMEOUT 60)
