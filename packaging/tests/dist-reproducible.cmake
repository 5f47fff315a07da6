# cmake -DSOURCE=DIR -DNAME=prime-suite-VERSION -DWORK=DIR -P dist-reproducible.cmake:
# the tarball of DIR's last commit made in two clones, the second under another
# umask, time zone and clock (faketime, a year and more ahead), is the same
# bytes; and it holds the commit's tracked files alone, under NAME/, each
# stamped with the commit's time, owned by 0/0, with the modes 644 or 755; its
# checksum file beside it passes sha256sum -c.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
find_package(Git REQUIRED)
find_program(FAKETIME faketime REQUIRED)
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} rev-parse HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(dist ${CMAKE_CURRENT_LIST_DIR}/../dist.cmake)

# One clone of the commit and its tarball under `umask`, git and cmake run
# through the command that follows (env, faketime).
function(dist_in clone umask)
  execute_process(COMMAND sh -c "umask ${umask} && exec \"$@\"" sh ${ARGN}
      ${GIT_EXECUTABLE} clone -q --no-checkout ${SOURCE} ${WORK}/${clone}
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND sh -c "umask ${umask} && exec \"$@\"" sh ${ARGN}
      ${GIT_EXECUTABLE} -C ${WORK}/${clone} checkout -q --detach ${commit}
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND sh -c "umask ${umask} && exec \"$@\"" sh ${ARGN}
      ${CMAKE_COMMAND} -DSOURCE=${WORK}/${clone} -DNAME=${NAME}
      -DOUTPUT=${WORK}/${clone}.tar.gz -P ${dist}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()
dist_in(one 022 env TZ=UTC)
dist_in(two 077 env TZ=Pacific/Kiritimati ${FAKETIME} -f +400d)
file(SHA256 ${WORK}/one.tar.gz one)
file(SHA256 ${WORK}/two.tar.gz two)
if(NOT one STREQUAL two)
  message(FATAL_ERROR "two clones gave two tarballs: ${WORK}/one.tar.gz and ${WORK}/two.tar.gz")
endif()
# Its checksum file, beside it, as sha256sum -c checks it.
execute_process(COMMAND sha256sum -c one.tar.gz.sha256 WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT said STREQUAL "one.tar.gz: OK\n")
  message(FATAL_ERROR "sha256sum -c one.tar.gz.sha256 (status ${status}):\n${said}")
endif()

# The entries: tar's long listing in UTC, numeric owners.
execute_process(COMMAND env TZ=UTC tar -tvz --numeric-owner --full-time -f ${WORK}/one.tar.gz
  OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND env TZ=UTC ${GIT_EXECUTABLE} -C ${SOURCE} log -1 --no-show-signature
    "--format=%cd" "--date=format-local:%Y-%m-%d %H:%M:%S" ${commit}
  OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" entries "${listing}")
set(files)
foreach(entry IN LISTS entries)
  if(entry STREQUAL "")
    continue()
  endif()
  if(NOT entry MATCHES "^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x) 0/0 +[0-9]+ ([0-9-]+ [0-9:]+) ${NAME}/(.*)$")
    message(FATAL_ERROR "an entry not as expected (modes, owner, folder): ${entry}")
  endif()
  set(modes ${CMAKE_MATCH_1})
  set(name "${CMAKE_MATCH_3}")
  if(NOT CMAKE_MATCH_2 STREQUAL stamp)
    message(FATAL_ERROR "stamped ${CMAKE_MATCH_2}, not the commit's ${stamp}: ${entry}")
  endif()
  if(NOT modes MATCHES "^d")
    list(APPEND files "${name}")
  endif()
endforeach()
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} ls-tree -r --name-only ${commit}
  OUTPUT_VARIABLE tracked OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" tracked "${tracked}")
list(SORT files)
list(SORT tracked)
if(NOT files STREQUAL tracked)
  list(LENGTH files n1)
  list(LENGTH tracked n2)
  message(FATAL_ERROR "the tarball holds ${n1} files, the commit ${n2}: not the same")
endif()
list(LENGTH files count)
message(STATUS "${NAME}.tar.gz: ${count} files, the same bytes from both clones (${one})")
file(REMOVE_RECURSE ${WORK})
