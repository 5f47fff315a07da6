# run(what cmd...), for the package checks: the command, its output appended to
# WORK/log and left in `said`; a failure ends the check with the output's last
# 6000 characters.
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
