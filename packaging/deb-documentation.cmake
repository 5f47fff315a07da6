# CPack's pre-build script (CPACK_PRE_BUILD_SCRIPTS): in the staging folder of
# the DEB generator, the documentation folder's LICENSE gives way to Debian's
# own files, the machine-readable copyright file and the changelog
# (CPACK_SUITE_DEB_DOCUMENTS); NEWS and README.md stay. The other generators
# keep the plain install's files.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(doc ${CPACK_SUITE_DOCDIR})
if(NOT IS_ABSOLUTE "${doc}")
  set(doc ${CPACK_PACKAGING_INSTALL_PREFIX}/${doc})
endif()
set(doc ${CPACK_TEMPORARY_DIRECTORY}${doc})
if(NOT EXISTS ${doc}/LICENSE)
  message(FATAL_ERROR "deb-documentation: no ${doc}/LICENSE in the staging folder")
endif()
file(REMOVE ${doc}/LICENSE)
file(COPY ${CPACK_SUITE_DEB_DOCUMENTS} DESTINATION ${doc}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
