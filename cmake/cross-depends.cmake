# Read by cpack for the package of a cross build: its Depends field from
# dpkg-shlibdeps on the programs, with the target's libraries
# (/usr/TRIPLET/lib) in its search. Those libraries come from Debian's cross
# packages (libc6-arm64-cross, ...), whose shlibs files name the target's own
# package either with its architecture (libc6:arm64) or by the cross package's
# name (libgcc-s1-arm64-cross); on the target, in a package of its
# architecture, both are that package by its plain name (libc6, libgcc-s1).
if(CPACK_SUITE_PROJECT_CONFIG_FILE)
  include(${CPACK_SUITE_PROJECT_CONFIG_FILE})
endif()
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR NOT CPACK_SUITE_PROGRAMS)
  return()
endif()
set(arch ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
# dpkg-shlibdeps reads debian/control in its working folder; an empty one does.
set(work ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/cross-depends)
file(MAKE_DIRECTORY ${work}/debian)
file(TOUCH ${work}/debian/control)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
    dpkg-shlibdeps -l${CPACK_SUITE_TARGET_LIBDIR} -O ${CPACK_SUITE_PROGRAMS}
  WORKING_DIRECTORY ${work}
  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE said
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps on the ${arch} programs: ${said}${found}")
endif()
string(REGEX REPLACE "(-${arch}-cross|:${arch})( |,|$)" "\\2" depends "${CMAKE_MATCH_1}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
message(STATUS "Depends of the ${arch} package: ${depends}")
