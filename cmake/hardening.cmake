# Hardening as Debian builds its packages: the flags of
# `dpkg-buildflags` with DEB_BUILD_MAINT_OPTIONS=hardening=+all (stack
# protector, _FORTIFY_SOURCE, format checks, -z relro -z now), where dpkg-dev
# is installed, or the same list where it is not; then the protections newer
# releases of dpkg add (stack-clash protection, control-flow protection on x86,
# branch protection on arm64), each where the compiler takes it; and PIE.
# The flags go before CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, so that the
# environment's CXXFLAGS and LDFLAGS, which CMake reads into those, still win.
# SUITE_DEB_HOST_ARCH names the Debian architecture of a cross build.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(SUITE_DEB_HOST_ARCH "" CACHE STRING
  "Debian architecture whose hardening flags dpkg-buildflags gives (empty: the build machine's)")

# suite_dpkg_buildflags(FLAG OUT): FLAG (CPPFLAGS, CXXFLAGS, LDFLAGS) from
# dpkg-buildflags as a list, without optimisation, debug information and the
# build folder's path map, which the build type and reproducible.cmake give.
function(suite_dpkg_buildflags flag out)
  set(host)
  if(SUITE_DEB_HOST_ARCH)
    set(host DEB_HOST_ARCH=${SUITE_DEB_HOST_ARCH})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${host}
      "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath $ENV{DEB_BUILD_MAINT_OPTIONS}"
      "DEB_${flag}_MAINT_STRIP=-g -O2"
      ${DPKG_BUILDFLAGS} --get ${flag}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${flag} failed (${status})")
  endif()
  separate_arguments(value UNIX_COMMAND "${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  suite_dpkg_buildflags(CPPFLAGS hardening_cpp)
  suite_dpkg_buildflags(CXXFLAGS hardening_cxx)
  suite_dpkg_buildflags(LDFLAGS hardening_ld)
  set(hardening_source "dpkg-buildflags, hardening=+all")
else()
  # What dpkg-buildflags of Debian 12 gives with hardening=+all.
  set(hardening_cpp -D_FORTIFY_SOURCE=2)
  set(hardening_cxx -fstack-protector-strong -Wformat -Werror=format-security)
  set(hardening_ld -Wl,-z,relro -Wl,-z,now)
  set(hardening_source "no dpkg-buildflags: Debian 12's list")
endif()
set(hardening_compile ${hardening_cpp} ${hardening_cxx})

# _FORTIFY_SOURCE works only in optimised code, and warns elsewhere.
if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  list(FILTER hardening_compile EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  string(APPEND hardening_source "; no _FORTIFY_SOURCE in the unoptimised build type \"${CMAKE_BUILD_TYPE}\"")
endif()

# Each where the target has it and the compiler takes it without a word.
set(extras -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  list(APPEND extras -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  list(APPEND extras -mbranch-protection=standard)
endif()
set(CMAKE_REQUIRED_FLAGS -Werror)
foreach(extra IN LISTS extras)
  string(REGEX REPLACE "[-=]" "_" name "SUITE_CXX_HAS${extra}")
  if(NOT extra IN_LIST hardening_compile)
    check_cxx_compiler_flag(${extra} ${name})
    if(${name})
      list(APPEND hardening_compile ${extra})
    endif()
  endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)

# Position-independent executables: the objects as -fPIE (the static
# libraries here go into programs only), the programs linked -pie.
check_pie_supported(LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  list(APPEND hardening_compile -fPIE)
  list(APPEND hardening_ld -pie)
endif()

list(JOIN hardening_compile " " hardening_compile)
list(JOIN hardening_ld " " hardening_ld)
set(CMAKE_CXX_FLAGS "${hardening_compile} ${CMAKE_CXX_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS "${hardening_ld} ${CMAKE_EXE_LINKER_FLAGS}")
message(STATUS "Hardening (${hardening_source}): ${hardening_compile} ${hardening_ld}")
