# The package of a cross build (cmake/debian-cross.cmake): Debian's name of the
# target architecture, and its dependencies worked out by dpkg-shlibdeps on
# the target's libraries, when cpack runs (cmake/cross-depends.cmake).
# Included after the other CPACK_ settings, just before CPack.
if(SUITE_DEB_HOST_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SUITE_DEB_HOST_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_SUITE_TARGET_LIBDIR ${SUITE_TARGET_LIBDIR})
  set(CPACK_SUITE_PROGRAMS)
  foreach(program IN LISTS SUITE_PROGRAMS)
    list(APPEND CPACK_SUITE_PROGRAMS ${CMAKE_BINARY_DIR}/${program}/${program})
  endforeach()
  # lintian's overrides for this architecture alone, each with its reason.
  set(overrides ${PROJECT_SOURCE_DIR}/packaging/${SUITE_DEB_HOST_ARCH}.lintian-overrides)
  if(EXISTS ${overrides})
    install(FILES ${overrides} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
      RENAME ${CPACK_PACKAGE_NAME})
  endif()
  # Any project config file of the package's own goes first.
  set(CPACK_SUITE_PROJECT_CONFIG_FILE ${CPACK_PROJECT_CONFIG_FILE})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cross-depends.cmake)
endif()
