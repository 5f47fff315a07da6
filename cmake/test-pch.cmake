# GoogleTest's header, precompiled once per tree and reused by every program
# that links GoogleTest (the test programs): parsing it is about half a second
# of each test source's compile. The suite's programs and the libraries link
# no GoogleTest, or none of their own, and are compiled as before. GCC checks that the
# precompiled header fits each compile (-Winvalid-pch, an error where
# warnings are).
option(SUITE_TEST_PCH "Precompile GoogleTest's header for the test programs" ON)

# The targets of DIR and of the folders below it, in `out`.
function(suite_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    suite_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Each program of this tree that links GoogleTest reuses one precompiled header.
function(suite_test_pch)
  if(NOT BUILD_TESTING OR NOT SUITE_TEST_PCH)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/suite_gtest_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The owner of GoogleTest's precompiled header.\n")
  add_library(suite_gtest_pch OBJECT ${source})
  target_link_libraries(suite_gtest_pch PRIVATE GTest::gtest)
  target_precompile_headers(suite_gtest_pch PRIVATE <gtest/gtest.h>)
  suite_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(type STREQUAL EXECUTABLE AND links MATCHES "(^|;)GTest::gtest(_main)?(;|$)")
      target_precompile_headers(${target} REUSE_FROM suite_gtest_pch)
    endif()
  endforeach()
endfunction()
