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
  # The changelog's trailer line: " -- NAME <MAIL>  Fri, 25 Dec 2026 12:00:00 +0000".
  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
  if(NOT trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9:]+) \\+0000$")
    message(FATAL_ERROR "packaging/changelog: no UTC date in \"${trailer}\"")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  set(clock ${CMAKE_MATCH_4})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  math(EXPR month "${month} + 1")
  # Days from 1970-01-01 to the date (the civil-from-days inverse, Howard Hinnant's).
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR yoe "${year} - ${era} * 400")
  math(EXPR mp "(${month} + 9) % 12")
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  string(REPLACE ":" ";" hms ${clock})
  list(GET hms 0 h)
  list(GET hms 1 m)
  list(GET hms 2 s)
  math(EXPR epoch "${days} * 86400 + ${h} * 3600 + ${m} * 60 + ${s}")
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
