# cmake -DSOURCE=DIR -DNAME=prime-suite-VERSION -DOUTPUT=FILE -P dist.cmake: the
# source tarball FILE of the last commit of the git checkout DIR, and its
# SHA-256 checksum FILE.sha256 in sha256sum's format. Tracked files only, under
# the one folder NAME; every entry stamped with the commit's time, owned by
# root (0/0), modes 644 and 755 whatever git's tar.umask; compressed without a
# name or a time (gzip -n). The same commit gives the same bytes in
# any clone, at any time, under any umask or time zone.
find_package(Git QUIET)
if(NOT GIT_FOUND)
  message(FATAL_ERROR "dist: git is needed to make the tarball from the last commit")
endif()
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} rev-parse --verify -q HEAD
  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dist: ${SOURCE} is not a git checkout with a commit")
endif()
# A tree unpacked inside another checkout is found by git, but not in its commit.
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} cat-file -e HEAD:./
  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  message(FATAL_ERROR "dist: ${SOURCE} is not a git checkout of this project (it is inside the git "
    "checkout ${top}, whose last commit does not hold it)")
endif()
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changed)
if(changed)
  message(WARNING "dist: changes not committed are left out; the tarball holds the last commit")
endif()
find_program(GZIP_PROGRAM gzip REQUIRED)
execute_process(
  COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} -c tar.umask=0022 archive --format=tar --prefix=${NAME}/ HEAD
  COMMAND ${GZIP_PROGRAM} -9n
  OUTPUT_FILE ${OUTPUT}.part
  RESULTS_VARIABLE statuses)
if(NOT statuses STREQUAL "0;0")
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "dist: git archive or gzip failed (${statuses})")
endif()
# Its checksum beside it, as sha256sum writes it (sha256sum -c reads it there).
file(SHA256 ${OUTPUT}.part sum)
get_filename_component(base ${OUTPUT} NAME)
file(WRITE ${OUTPUT}.sha256.part "${sum}  ${base}\n")
file(RENAME ${OUTPUT}.part ${OUTPUT})
file(RENAME ${OUTPUT}.sha256.part ${OUTPUT}.sha256)
message(STATUS "dist: ${OUTPUT}")
