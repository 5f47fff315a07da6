# cmake -DSOURCE=DIR -DNAME=prime-suite-VERSION -DWORK=DIR [-DCHECK=ON] -P rpm-spec.cmake:
# the RPMs that `rpmbuild -ta` makes of the tarball of DIR's last commit by
# its spec file (packaging/prime-suite.spec), in the scratch %_topdir
# WORK/top; the package's own tests off (--nocheck --without check) unless
# CHECK=ON. rpmlint has nothing to say of the source and binary RPMs but what
# packaging/rpmlintrc and packaging/prime-suite.rpmlintrc filter; the binary
# RPM holds the six programs and their pages, LICENSE as its licence, NEWS and
# the README as its documentation, and nothing of Debian's.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tmp)
string(REGEX REPLACE "^prime-suite-" "" version "${NAME}")

# run(what cmd...): the command's output in `said`; any failure ends the check.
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

set(tarball ${WORK}/${NAME}.tar.gz)
run("the tarball" ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DNAME=${NAME} -DOUTPUT=${tarball}
  -P ${CMAKE_CURRENT_LIST_DIR}/../dist.cmake)

# The build dependencies are Debian's packages here, which rpm's own database
# does not know of: --nodeps. The caller's make and build options are left out.
set(options)
if(NOT CHECK)
  set(options --nocheck --without check)
endif()
list(JOIN options " " shown)
run("rpmbuild -ta ${shown}"
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u CMAKE_BUILD_PARALLEL_LEVEL -u CXXFLAGS -u LDFLAGS
  rpmbuild -ta --nodeps ${options} --define "_topdir ${WORK}/top" --define "_tmppath ${WORK}/tmp"
  --define "_smp_build_ncpus 4" ${tarball})
if(CHECK)
  string(REGEX MATCH "[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+" tally "${said}")
  message(STATUS "the package's own tests: ${tally}")
endif()
execute_process(COMMAND rpm --eval %{_arch} OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(srpm ${WORK}/top/SRPMS/prime-suite-${version}-1.src.rpm)
set(rpm ${WORK}/top/RPMS/${arch}/prime-suite-${version}-1.${arch}.rpm)
foreach(file ${srpm} ${rpm})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "rpmbuild made no ${file}")
  endif()
endforeach()

# rpmlint reads one file of filters: the two joined.
set(SHARE ${CMAKE_CURRENT_LIST_DIR}/..)
file(READ ${SHARE}/rpmlintrc shared)
file(READ ${SHARE}/prime-suite.rpmlintrc own)
file(WRITE ${WORK}/rpmlintrc "${shared}\n${own}")
execute_process(COMMAND rpmlint -r ${WORK}/rpmlintrc ${srpm} ${rpm}
  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
string(REGEX MATCHALL "[^\n]*: [EW]: [^\n]*" messages "${said}")
if(NOT status EQUAL 0 OR messages OR NOT said MATCHES " 2 packages and 0 specfiles checked; 0 errors, 0 warnings, 0 badness")
  message(FATAL_ERROR "rpmlint, status ${status}:\n${said}")
endif()

# The files: the programs and pages, the licence marked as one, the documents.
run("rpm -qpl" rpm -qpl ${rpm})
set(files "${said}")
foreach(program quenby lumbra skelda mordan tessik ravelo)
  if(NOT files MATCHES "(^|\n)/usr/bin/${program}\n" OR
     NOT files MATCHES "\n/usr/share/man/man1/${program}\\.1\\.gz\n")
    message(FATAL_ERROR "the RPM lacks ${program} or its page:\n${files}")
  endif()
endforeach()
if(files MATCHES "/(copyright|changelog\\.gz)\n")
  message(FATAL_ERROR "the RPM holds Debian's documentation:\n${files}")
endif()
run("rpm -qpL" rpm -qpL ${rpm})
if(NOT said MATCHES "^/usr/share/[^\n]*/LICENSE\n$")
  message(FATAL_ERROR "the RPM's licence files:\n${said}")
endif()
run("rpm -qpd" rpm -qpd ${rpm})
foreach(document NEWS README.md)
  if(NOT said MATCHES "/${document}\n")
    message(FATAL_ERROR "the RPM's documentation holds no ${document}:\n${said}")
  endif()
endforeach()
message(STATUS "${NAME}: rpmbuild -ta's source and binary RPMs, rpmlint silent")
file(REMOVE_RECURSE ${WORK})
