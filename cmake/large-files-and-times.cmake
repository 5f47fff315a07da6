# 64-bit file offsets, inode numbers and times on Linux, 32-bit targets
# included (on 64-bit ones the two macros change nothing): fstat fails with
# EOVERFLOW on a 32-bit struct stat in a folder whose inode number is above
# 2^32, and a 32-bit time_t ends in 2038. glibc gives a 64-bit time_t to
# 32-bit programs from 2.34 on, and only with 64-bit file offsets; where the C
# library cannot give both, configure stops.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(suite_large_definitions _FILE_OFFSET_BITS=64 _TIME_BITS=64)
  add_compile_definitions(${suite_large_definitions})
  include(CheckCXXSourceCompiles)
  list(TRANSFORM suite_large_definitions PREPEND -D OUTPUT_VARIABLE CMAKE_REQUIRED_DEFINITIONS)
  check_cxx_source_compiles([=[
#include <sys/types.h>
#include <ctime>
static_assert(sizeof(off_t) == 8 && sizeof(time_t) == 8, "32-bit off_t or time_t");
int main() { return 0; }
]=] SUITE_HAS_64_BIT_OFF_T_AND_TIME_T)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  if(NOT SUITE_HAS_64_BIT_OFF_T_AND_TIME_T)
    message(FATAL_ERROR "The C library of ${CMAKE_CXX_COMPILER} gives no 64-bit off_t and "
      "time_t with _FILE_OFFSET_BITS=64 _TIME_BITS=64 (glibc 2.34 or later does): the "
      "programs would fail on large file systems and after 2038.")
  endif()
endif()
