# cmake -DSOURCE=DIR -DNAME=prime-suite-VERSION -DWORK=DIR -P distcheck.cmake:
# the tarball of DIR's last commit used as a packager would use it. Unpacked
# into WORK and made read-only, configured and built outside it by plain
# CMake (its default generator, the tests required), its quick tests run
# (neither slow nor package, cross, windows or web), then what `make install
# DESTDIR=...` and `make uninstall DESTDIR=...` run, on that build, after
# which nothing is left, not even a folder. As root the build runs as the user
# nobody, for whom the read-only source (root's) is read-only indeed; nobody
# may not reach WORK (a clone below /root), so the check then works in a
# folder of its own in the first of TMPDIR, /tmp and /var/tmp where nobody can
# run a program, named in WORK/elsewhere.txt, which the next run removes if
# this one could not.
set(jobs 4)
if("$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
  set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
endif()
# clear(folder): folder and all in it removed, read-only parts too.
function(clear folder)
  if(EXISTS ${folder})
    execute_process(COMMAND chmod -R u+w ${folder})
    file(REMOVE_RECURSE ${folder})
  endif()
endfunction()
if(EXISTS ${WORK}/elsewhere.txt)
  file(STRINGS ${WORK}/elsewhere.txt elsewhere)
  if(elsewhere MATCHES "^/.*/suite-distcheck\\.[A-Za-z0-9]+$")
    clear(${elsewhere})
  endif()
endif()
clear(${WORK})
file(MAKE_DIRECTORY ${WORK})

set(as_builder)
set(work ${WORK})
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  find_program(SETPRIV setpriv REQUIRED)
  set(as_nobody ${SETPRIV} --reuid=nobody --regid=nogroup --clear-groups)
  set(work)
  foreach(parent IN ITEMS "$ENV{TMPDIR}" /tmp /var/tmp)
    if(NOT IS_DIRECTORY "${parent}")
      continue()
    endif()
    execute_process(COMMAND mktemp -d ${parent}/suite-distcheck.XXXXXX
      OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(WRITE ${WORK}/elsewhere.txt "${work}\n")
    file(WRITE ${work}/reached "#!/bin/sh\n")
    execute_process(COMMAND chmod 755 ${work} ${work}/reached COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${as_nobody} ${work}/reached RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      file(REMOVE ${work}/reached)
      break()
    endif()
    message(STATUS "distcheck: the user nobody cannot run a program in ${parent}")
    clear(${work})
    set(work)
  endforeach()
  if(NOT work)
    message(FATAL_ERROR "distcheck: in none of TMPDIR, /tmp and /var/tmp can the user nobody run a program")
  endif()
  message(STATUS "distcheck: as root, building as nobody in ${work}")
  file(MAKE_DIRECTORY ${work}/home)
  set(as_builder ${as_nobody} env HOME=${work}/home TMPDIR=${work}/home)
endif()
file(MAKE_DIRECTORY ${work}/source ${work}/build ${work}/stage)
if(as_builder)
  execute_process(COMMAND chmod 755 ${work}/source COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND chown nobody:nogroup ${work}/home ${work}/build ${work}/stage
    COMMAND_ERROR_IS_FATAL ANY)
endif()

# fail(message): the check ends; a folder of its own outside WORK goes first.
function(fail text)
  if(NOT work STREQUAL WORK)
    clear(${work})
  endif()
  message(FATAL_ERROR "distcheck: ${text}")
endfunction()
# step(what cmd...): one step as the builder; any failure ends the check.
function(step what)
  message(STATUS "distcheck: ${what}")
  execute_process(COMMAND ${as_builder} ${ARGN} RESULT_VARIABLE status
    OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    fail("${what} failed (${status}):\n${said}")
  endif()
  set(said "${said}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DNAME=${NAME}
  -DOUTPUT=${work}/${NAME}.tar.gz -P ${CMAKE_CURRENT_LIST_DIR}/../dist.cmake
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND tar -xzf ${work}/${NAME}.tar.gz --no-same-owner -C ${work}/source
  COMMAND_ERROR_IS_FATAL ANY)
set(tree ${work}/source/${NAME})
file(GLOB top RELATIVE ${work}/source ${work}/source/*)
if(NOT top STREQUAL NAME)
  fail("the tarball's top entries are ${top}, not ${NAME} alone")
endif()
execute_process(COMMAND chmod -R a-w ${tree} COMMAND_ERROR_IS_FATAL ANY)

step("configure" ${CMAKE_COMMAND} -S ${tree} -B ${work}/build -DBUILD_TESTING=ON)
step("build" ${CMAKE_COMMAND} --build ${work}/build --parallel ${jobs})
step("quick tests" ${CMAKE_CTEST_COMMAND} --test-dir ${work}/build -j ${jobs}
  --output-on-failure -LE "^(slow|package|cross|windows|web)$")
string(REGEX MATCH "[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+" tally "${said}")
message(STATUS "distcheck: ${tally}")
# What `make install DESTDIR=...` and `make uninstall DESTDIR=...` run, on
# this build: the Makefile's own tree, build/release, would be inside the
# read-only source.
set(record ${work}/build/install-record.txt)
step("make install" env DESTDIR=${work}/stage bash ${tree}/scripts/install ${work}/build /usr/local
  ${record})
file(GLOB_RECURSE installed LIST_DIRECTORIES false ${work}/stage/*)
list(LENGTH installed count)
if(count LESS 15)  # 6 programs, 6 pages, LICENSE, NEWS and README.md
  fail("make install wrote ${count} files: ${installed}")
endif()
step("make uninstall" env DESTDIR=${work}/stage bash ${tree}/scripts/uninstall ${record})
file(GLOB_RECURSE left LIST_DIRECTORIES true ${work}/stage/*)
if(left)
  fail("left after make uninstall: ${left}")
endif()
message(STATUS "distcheck: ${NAME}.tar.gz built, tested, installed and uninstalled (${count} files)")
clear(${work})
clear(${WORK})
