# skate(args...): runs the game executable ${SKATE}; a non-zero exit fails the
# test with the command and its output. The output is left in `last_out`,
# the error stream in `last_err`.
function(skate)
  execute_process(COMMAND ${SKATE} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "skate ${ARGN} exited with ${rc}\n${out}\n${err}")
  endif()
  set(last_out "${out}" PARENT_SCOPE)
  set(last_err "${err}" PARENT_SCOPE)
endfunction()
