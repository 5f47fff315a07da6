# cmake -DWORK=DIR -DREFERENCE=CMD -DOTHER=CMD [-DKEEP=REGEX] [-DDROP=REGEX]
#       -P compare-runs.cmake
# Runs the two commands (each a list joined with "|"), each in a fresh folder
# of its own under WORK, detached from any terminal (setsid, standard input
# /dev/null), and fails unless they end with the same status and leave the same
# standard output, standard error and files, byte for byte. KEEP keeps only the
# matches of REGEX in standard output; DROP leaves out the lines that match
# REGEX, of standard output and of the files alike. ONLY_STDOUT compares
# standard output alone. Each command must end.
cmake_minimum_required(VERSION 3.25)
foreach(variable WORK REFERENCE OTHER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "compare-runs.cmake: ${variable} not given")
  endif()
endforeach()

# run(NAME COMMAND): COMMAND in WORK/NAME; its status in NAME_status.
function(run name command)
  string(REPLACE "|" ";" command "${command}")
  file(REMOVE_RECURSE ${WORK}/${name})
  file(MAKE_DIRECTORY ${WORK}/${name}/files)
  execute_process(COMMAND setsid -w ${command}
    WORKING_DIRECTORY ${WORK}/${name}/files INPUT_FILE /dev/null
    OUTPUT_FILE ${WORK}/${name}/stdout ERROR_FILE ${WORK}/${name}/stderr
    RESULT_VARIABLE status)
  set(${name}_status "${status}" PARENT_SCOPE)
endfunction()

# text(OUT FILE [KEEP]): the bytes of FILE as hex, with KEEP and DROP applied
# to its lines (then as text).
function(text out path keep)
  if(NOT keep AND NOT DROP)
    file(READ ${path} content HEX)
  else()
    file(STRINGS ${path} lines)
    set(content)
    foreach(line IN LISTS lines)
      if(DROP AND line MATCHES "${DROP}")
        continue()
      endif()
      if(keep)
        string(REGEX MATCHALL "${keep}" found "${line}")
        list(JOIN found "\n" line)
        if(found STREQUAL "")
          continue()
        endif()
      endif()
      string(APPEND content "${line}\n")
    endforeach()
  endif()
  set(${out} "${content}" PARENT_SCOPE)
endfunction()

run(reference "${REFERENCE}")
run(other "${OTHER}")
set(differ)
set(streams stdout)
if(NOT ONLY_STDOUT)
  list(APPEND streams stderr)
endif()
if(NOT ONLY_STDOUT AND NOT reference_status STREQUAL other_status)
  list(APPEND differ "status ${other_status}, not ${reference_status}")
endif()
foreach(stream IN LISTS streams)
  set(keep)
  if(stream STREQUAL stdout)
    set(keep "${KEEP}")
  endif()
  text(a ${WORK}/reference/${stream} "${keep}")
  text(b ${WORK}/other/${stream} "${keep}")
  if(NOT a STREQUAL b)
    list(APPEND differ ${stream})
  endif()
endforeach()
file(GLOB reference_files RELATIVE ${WORK}/reference/files ${WORK}/reference/files/*)
file(GLOB other_files RELATIVE ${WORK}/other/files ${WORK}/other/files/*)
if(ONLY_STDOUT)
elseif(NOT reference_files STREQUAL other_files)
  list(APPEND differ "files (${other_files}, not ${reference_files})")
else()
  foreach(name IN LISTS reference_files)
    text(a ${WORK}/reference/files/${name} "")
    text(b ${WORK}/other/files/${name} "")
    if(NOT a STREQUAL b)
      list(APPEND differ ${name})
    endif()
  endforeach()
endif()
if(differ)
  list(JOIN differ ", " differ)
  message(FATAL_ERROR "differ: ${differ}; the runs are in ${WORK}")
endif()
message(STATUS "the same status (${reference_status}), output, errors and files (${reference_files})")
