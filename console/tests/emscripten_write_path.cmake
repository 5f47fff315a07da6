# Holds the one Emscripten internal that the page's write path relies on: the
# fd_write of console/console_web.js is Emscripten's own, a pause put first,
# so Emscripten's must still write through SYSCALLS.getStreamFromFD and
# SYSCALLS.doWritev, as ours does. Run as
#   cmake -DSOURCE=<top of the tree> -DEMCC=<emcc> -P emscripten_write_path.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(emcc_real ${EMCC} REALPATH)
get_filename_component(emscripten ${emcc_real} DIRECTORY)
set(library)
foreach(candidate src/library_wasi.js src/lib/libwasi.js)
  if(EXISTS ${emscripten}/${candidate})
    set(library ${emscripten}/${candidate})
  endif()
endforeach()
if(NOT library)
  message(FATAL_ERROR "Emscripten's fd_write is in none of its known libraries under ${emscripten}")
endif()

# The text of `file` from "fd_write: function" on, up to the next member.
function(fd_write_of file out)
  file(READ ${file} text)
  string(FIND "${text}" "fd_write: function" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "no fd_write in ${file}")
  endif()
  string(SUBSTRING "${text}" ${start} 1200 body)
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

fd_write_of(${library} theirs)
fd_write_of(${SOURCE}/console/console_web.js ours)
foreach(call "SYSCALLS.getStreamFromFD(fd)" "SYSCALLS.doWritev(stream, iov, iovcnt)")
  foreach(side theirs ours)
    string(FIND "${${side}}" "${call}" at)
    if(at EQUAL -1 AND side STREQUAL "theirs")
      message(FATAL_ERROR "${call} is no longer in the fd_write of ${library}: Emscripten has "
        "changed the write path that console/console_web.js repeats")
    elseif(at EQUAL -1)
      message(FATAL_ERROR "${call} is no longer in the fd_write of console/console_web.js: "
        "say there which internal it relies on now, and hold that here")
    endif()
  endforeach()
endforeach()
message("fd_write of ${library} writes as console_web.js's does")
