# cmake -DSOURCE=DIR -DNAME=prime-suite-VERSION -DWORK=DIR -P distcheck.cmake:
# the tarball of DIR's last commit used as a packager would use it. Unpacked
# into WORK and made read-only, configured and built outside it by plain
# CMake (its default generator, the tests required), its quick tests run
# (neither slow nor package, cross, windows or web), then what `make install
# DESTDIR=...` and `make uninstall DESTDIR=...` run, on that build, after
# which nothing is left, not even a folder. As root the build runs as the user nobody, for whom the
# read-only source is read-only indeed.
set(jobs 4)
if("$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
  set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
endif()
if(EXISTS ${WORK})
  execute_process(COMMAND chmod -R u+w ${WORK})
  file(REMOVE_RECURSE ${WORK})
endif()
file(MAKE_DIRECTORY ${WORK}/source ${WORK}/build ${WORK}/stage)

# step(what cmd...): one step as the builder; any failure ends the check.
set(as_builder)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  find_program(SETPRIV setpriv REQUIRED)
  set(as_builder ${SETPRIV} --reuid=nobody --regid=nogroup --clear-groups env HOME=${WORK})
  execute_process(COMMAND chown -R nobody:nogroup ${WORK} COMMAND_ERROR_IS_FATAL ANY)
endif()
function(step what)
  message(STATUS "distcheck: ${what}")
  execute_process(COMMAND ${as_builder} ${ARGN} RESULT_VARIABLE status
    OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "distcheck: ${what} failed (${status}):\n${said}")
  endif()
  set(said "${said}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DNAME=${NAME}
  -DOUTPUT=${WORK}/${NAME}.tar.gz -P ${CMAKE_CURRENT_LIST_DIR}/../dist.cmake
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND tar -xzf ${WORK}/${NAME}.tar.gz --no-same-owner -C ${WORK}/source
  COMMAND_ERROR_IS_FATAL ANY)
set(tree ${WORK}/source/${NAME})
file(GLOB top RELATIVE ${WORK}/source ${WORK}/source/*)
if(NOT top STREQUAL NAME)
  message(FATAL_ERROR "distcheck: the tarball's top entries are ${top}, not ${NAME} alone")
endif()
execute_process(COMMAND chmod -R a-w ${tree} COMMAND_ERROR_IS_FATAL ANY)

step("configure" ${CMAKE_COMMAND} -S ${tree} -B ${WORK}/build -DBUILD_TESTING=ON)
step("build" ${CMAKE_COMMAND} --build ${WORK}/build --parallel ${jobs})
step("quick tests" ${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/build -j ${jobs}
  --output-on-failure -LE "^(slow|package|cross|windows|web)$")
string(REGEX MATCH "[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+" tally "${said}")
message(STATUS "distcheck: ${tally}")
# What `make install DESTDIR=...` and `make uninstall DESTDIR=...` run, on
# this build: the Makefile's own tree, build/release, would be inside the
# read-only source.
set(record ${WORK}/build/install-record.txt)
step("make install" env DESTDIR=${WORK}/stage bash ${tree}/scripts/install ${WORK}/build /usr/local
  ${record})
file(GLOB_RECURSE installed LIST_DIRECTORIES false ${WORK}/stage/*)
list(LENGTH installed count)
if(count LESS 14)  # 6 programs, 6 pages, the licence and the changelog
  message(FATAL_ERROR "distcheck: make install wrote ${count} files: ${installed}")
endif()
step("make uninstall" env DESTDIR=${WORK}/stage bash ${tree}/scripts/uninstall ${record})
file(GLOB_RECURSE left LIST_DIRECTORIES true ${WORK}/stage/*)
if(left)
  message(FATAL_ERROR "distcheck: left after make uninstall: ${left}")
endif()
message(STATUS "distcheck: ${NAME}.tar.gz built, tested, installed and uninstalled (${count} files)")
execute_process(COMMAND chmod -R u+w ${WORK})
file(REMOVE_RECURSE ${WORK})
