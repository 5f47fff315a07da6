# cmake -DSOURCE=DIR -DNAME=prime-suite-VERSION -DWORK=DIR [-DCHECK=ON] -P debian-package.cmake:
# the Debian source package as a distribution builds it. The tarball of DIR's
# last commit, as the orig tarball, unpacked with its packaging/debian as
# debian/; `dpkg-buildpackage -us -uc` makes the source and binary packages,
# with the package's own tests off (DEB_BUILD_OPTIONS=nocheck, profile nocheck)
# unless CHECK=ON; lintian has nothing to say of the .dsc, the .deb and the
# .changes, down to pedantic and experimental tags; and the .deb holds Debian's
# copyright file and changelog, not the upstream LICENSE and Debian changelog.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REGEX REPLACE "^prime-suite-" "" version "${NAME}")

# run(what cmd...): the command, its output kept in WORK/log; any failure ends the check.
function(run what)
  message(STATUS "${what}")
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  file(APPEND ${WORK}/log "== ${what}\n${said}")
  if(NOT status EQUAL 0)
    string(LENGTH "${said}" length)
    if(length GREATER 6000)
      math(EXPR from "${length} - 6000")
      string(SUBSTRING "${said}" ${from} -1 said)
    endif()
    message(FATAL_ERROR "${what} failed (${status}):\n${said}")
  endif()
  set(said "${said}" PARENT_SCOPE)
endfunction()

set(orig ${WORK}/prime-suite_${version}.orig.tar.gz)
run("the tarball" ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DNAME=${NAME} -DOUTPUT=${orig}
  -P ${CMAKE_CURRENT_LIST_DIR}/../dist.cmake)
run("unpacked" tar -xzf ${orig} --no-same-owner -C ${WORK})
set(tree ${WORK}/${NAME})
file(COPY ${tree}/packaging/debian DESTINATION ${tree})

# The build's environment: none of the caller's make or build options.
set(options "parallel=4")
set(profile)
if(NOT CHECK)
  set(options "nocheck parallel=4")
  set(profile -Pnocheck)
endif()
set(environment env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u CMAKE_BUILD_PARALLEL_LEVEL
  -u CXXFLAGS -u LDFLAGS -u CPPFLAGS -u DEB_BUILD_PROFILES "DEB_BUILD_OPTIONS=${options}" LC_ALL=C.UTF-8)
run("dpkg-buildpackage -us -uc (DEB_BUILD_OPTIONS=${options})"
  sh -c "cd \"$1\" && shift && exec \"$@\"" sh ${tree}
  ${environment} dpkg-buildpackage -us -uc ${profile})
if(CHECK)
  string(REGEX MATCH "[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+" tally "${said}")
  message(STATUS "the package's own tests: ${tally}")
endif()

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(dsc ${WORK}/prime-suite_${version}-1.dsc)
set(deb ${WORK}/prime-suite_${version}-1_${arch}.deb)
set(changes ${WORK}/prime-suite_${version}-1_${arch}.changes)
foreach(file ${dsc} ${deb} ${changes})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "dpkg-buildpackage made no ${file}")
  endif()
endforeach()

# lintian prints nothing (as root it first says so, on a line of its own).
execute_process(COMMAND lintian --pedantic --display-info --display-experimental
    --fail-on error,warning,info,pedantic,experimental ${dsc} ${deb} ${changes}
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
string(REGEX REPLACE "(^|\n)running with root privileges is not recommended!\n" "\\1" tags "${said}")
if(NOT status EQUAL 0 OR NOT tags STREQUAL "")
  message(FATAL_ERROR "lintian (status ${status}):\n${said}")
endif()

# The documentation folder: Debian's copyright file and changelog, no second
# changelog (the upstream tree's Debian one) and no LICENSE beside copyright.
set(doc ./usr/share/doc/prime-suite)
run("dpkg-deb -c" dpkg-deb -c ${deb})
foreach(wanted copyright changelog.Debian.gz)
  if(NOT said MATCHES " ${doc}/${wanted}\n")
    message(FATAL_ERROR "the .deb holds no ${doc}/${wanted}:\n${said}")
  endif()
endforeach()
foreach(unwanted LICENSE changelog.gz)
  if(said MATCHES " ${doc}/${unwanted}\n")
    message(FATAL_ERROR "the .deb holds ${doc}/${unwanted}:\n${said}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --fsys-tarfile ${deb} COMMAND tar -xOf - ${doc}/copyright
  OUTPUT_VARIABLE installed COMMAND_ERROR_IS_FATAL ANY)
file(READ ${tree}/debian/copyright expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "the .deb's copyright file is not debian/copyright")
endif()
message(STATUS "${NAME}: dpkg-buildpackage's source and binary packages, lintian silent")
file(REMOVE_RECURSE ${WORK})
