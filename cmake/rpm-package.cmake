# `make package-rpm`: the RPM beside the Debian package, by CPack's RPM
# generator (cpack -G RPM), with the same files, modes, licence and pages.
# Included after the other CPACK_ settings, just before CPack.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)  # prime-suite-VERSION-1.ARCH.rpm
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_URL https://example.org/prime-suite)
set(CPACK_RPM_PACKAGE_VENDOR "The prime-suite authors")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# Fedora's convention: a summary starts with a capital.
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(CPACK_RPM_PACKAGE_SUMMARY "${first}${rest}")
# The package's own documentation folder is its own; the system's folders are not.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1)
# The licence marked as such, NEWS and the README as documentation.
set(rpm_docdir ${CMAKE_INSTALL_DOCDIR})
if(NOT IS_ABSOLUTE "${rpm_docdir}")
  set(rpm_docdir /usr/${rpm_docdir})
endif()
set(CPACK_RPM_USER_FILELIST "%license ${rpm_docdir}/LICENSE" "%doc ${rpm_docdir}/NEWS"
  "%doc ${rpm_docdir}/README.md")
# The RPM changelog: the Debian changelog's top entry, its lines and its date.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog debian_log)
set(rpm_log)
foreach(line IN LISTS debian_log)
  if(line MATCHES "^ -- (.*)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    string(PREPEND rpm_log "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5} ${CMAKE_MATCH_1} - ${PROJECT_VERSION}-1\n")
    break()
  elseif(line MATCHES "^  \\* (.*)")
    string(APPEND rpm_log "- ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^    (.*)")
    string(APPEND rpm_log "  ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/rpm-changelog "${rpm_log}")
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm-changelog)
# rpmbuild's own additions left out, so that the files are the .deb's: no
# links under /usr/lib/.build-id, no second strip; and its time stamps and
# host name taken from SOURCE_DATE_EPOCH, for a reproducible package.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none
%define __spec_install_post %{nil}
%define packager ${SUITE_MAINTAINER}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible")
