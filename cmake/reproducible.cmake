# Reproducible builds: the same bytes from any folder at any time. The
# source folder's path is mapped to "." in what the compiler writes (the kept
# assertions embed __FILE__; CMakeLists.txt adds the map), and the package's
# time stamps come from suite_source_date_epoch.

# suite_source_date_epoch(OUT): the environment's SOURCE_DATE_EPOCH, else the
# last commit's time when the source is a git checkout, else the date of the
# newest entry of packaging/changelog; in seconds since 1970.
function(suite_source_date_epoch out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${out} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
      set(${out} ${epoch} PARENT_SCOPE)
      return()
    endif()
  endif()
  # The changelog's newest entry: its date as dpkg-parsechangelog reads it,
  # else as date(1) reads the trailer line's date
  # (" -- NAME <MAIL>  Fri, 25 Dec 2026 12:00:00 +0000").
  set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
  find_program(SUITE_DPKG_PARSECHANGELOG dpkg-parsechangelog)
  find_program(SUITE_DATE date)
  set(epoch)
  if(SUITE_DPKG_PARSECHANGELOG)
    execute_process(COMMAND ${SUITE_DPKG_PARSECHANGELOG} -l ${changelog} -STimestamp
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1)
  if(NOT epoch MATCHES "^[0-9]+$" AND SUITE_DATE AND trailer MATCHES ">  ([A-Z][a-z][a-z], .+)$")
    execute_process(COMMAND ${SUITE_DATE} -u -d "${CMAKE_MATCH_1}" +%s
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "packaging/changelog: no date that dpkg-parsechangelog or date reads; "
      "set SOURCE_DATE_EPOCH")
  endif()
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
