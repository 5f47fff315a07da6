# cmake -DWORK=DIR [-DDIST=FILE] -P dist-not-checkout.cmake: the tarball's
# maker (dist.cmake, or FILE) on trees it cannot make one of, each row a tree
# and the words it must say: an unpacked tree inside another git checkout
# (whose last commit does not hold it), and a tree in no checkout at all. It
# writes no tarball. Git looks no higher than WORK (GIT_CEILING_DIRECTORIES).
if(NOT DIST)
  set(DIST ${CMAKE_CURRENT_LIST_DIR}/../dist.cmake)
endif()
find_package(Git REQUIRED)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/outer/prime-suite-1.0.0 ${WORK}/alone/prime-suite-1.0.0)
set(git env GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 GIT_CEILING_DIRECTORIES=${WORK}
  ${GIT_EXECUTABLE} -C ${WORK}/outer -c user.name=suite -c user.email=suite@example.org)
file(WRITE ${WORK}/outer/README "another project\n")
file(WRITE ${WORK}/outer/prime-suite-1.0.0/CMakeLists.txt "project(unpacked NONE)\n")
file(WRITE ${WORK}/alone/prime-suite-1.0.0/CMakeLists.txt "project(unpacked NONE)\n")
execute_process(COMMAND ${git} init -q COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${git} add README COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${git} commit -qm "another project" COMMAND_ERROR_IS_FATAL ANY)

set(rows
  "outer/prime-suite-1.0.0|is not a git checkout of this project (it is inside the git checkout ${WORK}/outer,"
  "alone/prime-suite-1.0.0|is not a git checkout with a commit")
set(failed 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 tree)
  list(GET row 1 words)
  set(output ${WORK}/${tree}.tar.gz)
  execute_process(COMMAND env GIT_CONFIG_GLOBAL=/dev/null GIT_CEILING_DIRECTORIES=${WORK}
      ${CMAKE_COMMAND} -DSOURCE=${WORK}/${tree} -DNAME=prime-suite-1.0.0 -DOUTPUT=${output} -P ${DIST}
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  string(REGEX REPLACE "[ \n]+" " " flat "${said}")
  string(FIND "${flat}" "dist: ${WORK}/${tree} ${words}" at)
  if(status EQUAL 0 OR at EQUAL -1 OR EXISTS ${output} OR EXISTS ${output}.part)
    message(SEND_ERROR "dist of ${tree} (status ${status}) did not say \"${words}\", or left a tarball:\n${said}")
    math(EXPR failed "${failed} + 1")
  else()
    message(STATUS "ok   ${tree}: ${words}")
  endif()
endforeach()
if(failed EQUAL 0)
  file(REMOVE_RECURSE ${WORK})
endif()
