# cmake -DCHECK=NAME -DRPM=FILE -DDEB=FILE -DSOURCE=DIR -DWORK=DIR -P rpm.cmake:
# one check of the RPM against the Debian package of the same tree.
#   files:   the same files with the same modes and owners (rpm -qplv, dpkg-deb -c),
#            but the licence: the RPM's LICENSE (its one %license), the .deb's
#            copyright and changelog.gz
#   fields:  the same name, version, summary, description, maintainer and
#            architecture; the licence and the address of packaging/copyright
#   bytes:   every file rpm2cpio | cpio unpacks is the .deb's, byte for byte;
#            its LICENSE is the source's
#   install: installed under a scratch root (rpm --root --nodeps) and removed,
#            nothing left but rpm's own database
#   lint:    rpmlint with packaging/rpmlintrc has nothing to say
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# The files of one package alone: the plain install's licence in the RPM,
# Debian's copyright file and changelog in the .deb.
set(doc /usr/share/doc/prime-suite)
set(rpm_only ${doc}/LICENSE)
set(deb_only ${doc}/copyright ${doc}/changelog.gz)

# run(OUT cmd...): the command's standard output; any failure ends the check.
function(run out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE said ERROR_VARIABLE complained
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: status ${status}\n${complained}")
  endif()
  set(${out} "${said}" PARENT_SCOPE)
endfunction()

function(expect_equal what got expected)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "${what}: the RPM has\n${got}\nthe .deb\n${expected}")
  endif()
endfunction()

# Every entry but the folders as "MODES PATH", sorted, from rpm's and dpkg's
# long listings.
function(check_files)
  run(rpm_listing rpm -qplv ${RPM})
  run(deb_listing dpkg-deb -c ${DEB})
  foreach(kind rpm deb)
    string(REPLACE "\n" ";" lines "${${kind}_listing}")
    set(entries)
    set(${kind}_own)
    foreach(line IN LISTS lines)
      if(line STREQUAL "" OR line MATCHES "^d")
        continue()
      elseif(line MATCHES " \\.?(/[^ ]+)$" AND CMAKE_MATCH_1 IN_LIST ${kind}_only)
        list(APPEND ${kind}_own ${CMAKE_MATCH_1})
      elseif(kind STREQUAL rpm AND line MATCHES
          "^([^ ]+) +[0-9]+ root +root +[0-9]+ [A-Z][a-z][a-z] +[0-9]+ +[0-9:]+ (/[^ ]+)")
        list(APPEND entries "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
      elseif(kind STREQUAL deb AND line MATCHES "^([^ ]+) root/root +[0-9]+ [0-9-]+ [0-9:]+ \\.(/[^ ]+)")
        list(APPEND entries "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
      else()
        message(FATAL_ERROR "${kind}: an entry not owned by root, or not as expected: ${line}")
      endif()
    endforeach()
    list(SORT entries)
    string(REPLACE ";" "\n" ${kind}_files "${entries}")
  endforeach()
  if(rpm_files STREQUAL "")
    message(FATAL_ERROR "the RPM holds no files")
  endif()
  expect_equal("the files" "${rpm_files}" "${deb_files}")
  foreach(kind rpm deb)
    list(SORT ${kind}_own)
    list(SORT ${kind}_only)
    if(NOT ${kind}_own STREQUAL ${kind}_only)
      message(FATAL_ERROR "the ${kind} package's own files: ${${kind}_own}, not ${${kind}_only}")
    endif()
  endforeach()
  run(licences rpm -qpL ${RPM})
  expect_equal("the licence files (%license)" "${licences}" "${rpm_only}\n")
endfunction()

function(check_fields)
  foreach(field NAME VERSION SUMMARY DESCRIPTION PACKAGER ARCH LICENSE URL)
    run(rpm_${field} rpm -qp --queryformat "%{${field}}" ${RPM})
  endforeach()
  foreach(field Package Version Description Maintainer Architecture)
    run(deb_${field} dpkg-deb -f ${DEB} ${field})
    string(STRIP "${deb_${field}}" deb_${field})
  endforeach()
  expect_equal(Name "${rpm_NAME}" "${deb_Package}")
  expect_equal(Version "${rpm_VERSION}" "${deb_Version}")
  expect_equal(Packager "${rpm_PACKAGER}" "${deb_Maintainer}")
  # Debian's amd64 is x86_64 elsewhere; the Debian summary begins in lower case.
  string(REPLACE amd64 x86_64 deb_arch "${deb_Architecture}")
  expect_equal(Architecture "${rpm_ARCH}" "${deb_arch}")
  string(FIND "${deb_Description}" "\n" end)
  string(SUBSTRING "${deb_Description}" 0 ${end} deb_summary)
  string(SUBSTRING "${deb_Description}" ${end} -1 deb_long)
  string(SUBSTRING "${deb_summary}" 0 1 first)
  string(SUBSTRING "${deb_summary}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(deb_summary "${first}${rest}")
  expect_equal(Summary "${rpm_SUMMARY}" "${deb_summary}")
  # The long description's lines, without Debian's one-space indent.
  string(REGEX REPLACE "\n \\.(\n|$)" "\n\n" deb_long "${deb_long}")
  string(REGEX REPLACE "\n " "\n" deb_long "${deb_long}")
  string(STRIP "${deb_long}" deb_long)
  string(STRIP "${rpm_DESCRIPTION}" rpm_long)
  expect_equal(Description "${rpm_long}" "${deb_long}")
  # The licence: Expat in packaging/copyright is SPDX's MIT.
  file(STRINGS ${SOURCE}/packaging/copyright licence REGEX "^License: " LIMIT_COUNT 1)
  file(STRINGS ${SOURCE}/packaging/copyright address REGEX "^Source: " LIMIT_COUNT 1)
  string(REPLACE "License: Expat" "License: MIT" licence "${licence}")
  expect_equal(License "License: ${rpm_LICENSE}" "${licence}")
  expect_equal(URL "Source: ${rpm_URL}" "${address}")
endfunction()

# The files under `dir`, folders left out, as paths relative to it.
function(files_under out dir)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/*)
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(check_bytes)
  file(MAKE_DIRECTORY ${WORK}/rpm ${WORK}/deb)
  execute_process(COMMAND rpm2cpio ${RPM} COMMAND cpio -idm --quiet
    WORKING_DIRECTORY ${WORK}/rpm RESULTS_VARIABLE statuses)
  if(NOT statuses STREQUAL "0;0")
    message(FATAL_ERROR "rpm2cpio | cpio: ${statuses}")
  endif()
  run(ignored dpkg-deb -x ${DEB} ${WORK}/deb)
  file(SHA256 ${WORK}/rpm${rpm_only} rpm_sum)
  file(SHA256 ${SOURCE}/LICENSE source_sum)
  expect_equal("LICENSE" "${rpm_sum}" "${source_sum}")
  file(REMOVE ${WORK}/rpm${rpm_only})
  foreach(f IN LISTS deb_only)
    file(REMOVE ${WORK}/deb${f})
  endforeach()
  files_under(rpm_files ${WORK}/rpm)
  files_under(deb_files ${WORK}/deb)
  expect_equal("the unpacked files" "${rpm_files}" "${deb_files}")
  foreach(f IN LISTS rpm_files)
    file(SHA256 ${WORK}/rpm/${f} rpm_sum)
    file(SHA256 ${WORK}/deb/${f} deb_sum)
    expect_equal("${f}" "${rpm_sum}" "${deb_sum}")
  endforeach()
endfunction()

function(check_install)
  set(root ${WORK}/root)
  run(ignored rpm --root ${root} --dbpath /var/lib/rpm --initdb)
  files_under(database ${root})
  run(ignored rpm --root ${root} --dbpath /var/lib/rpm --nodeps --noplugins -i ${RPM})
  run(installed rpm --root ${root} --dbpath /var/lib/rpm -ql prime-suite)
  string(REGEX MATCHALL "/usr/bin/[a-z]+" programs "${installed}")
  list(LENGTH programs count)
  if(NOT count EQUAL 6 OR NOT EXISTS ${root}/usr/bin/ravelo)
    message(FATAL_ERROR "installed: ${installed}")
  endif()
  run(ignored rpm --root ${root} --dbpath /var/lib/rpm --nodeps --noplugins -e prime-suite)
  # rpm's database may change its own files; nothing else may stay.
  files_under(left ${root})
  list(FILTER left EXCLUDE REGEX "^var/lib/rpm/")
  if(left OR EXISTS ${root}/usr/share/doc/prime-suite)
    message(FATAL_ERROR "left after rpm -e: ${left}")
  endif()
endfunction()

function(check_lint)
  find_program(RPMLINT rpmlint REQUIRED)
  execute_process(COMMAND ${RPMLINT} -r ${SOURCE}/packaging/rpmlintrc ${RPM}
    OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
  string(REGEX MATCHALL "[^\n]*: [EW]: [^\n]*" messages "${said}")
  if(NOT status EQUAL 0 OR messages OR NOT said MATCHES " 0 errors, 0 warnings, 0 badness")
    message(FATAL_ERROR "rpmlint, status ${status}:\n${said}")
  endif()
endfunction()

cmake_language(CALL check_${CHECK})
