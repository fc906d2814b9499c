# Fails when a file in EXPECTED differs from the fresh one in ACTUAL (or is
# missing). PATTERN picks the files (default *.wav), TOOL and TARGET name the
# generator in the message.
if(NOT PATTERN)
  set(PATTERN "*.wav")
  set(TOOL sfxgen)
  set(TARGET sfx_assets)
endif()
file(GLOB fresh RELATIVE ${ACTUAL} ${ACTUAL}/${PATTERN})
if(NOT fresh)
  message(FATAL_ERROR "nothing was generated in ${ACTUAL}")
endif()
foreach(f ${fresh})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ACTUAL}/${f} ${EXPECTED}/${f} RESULT_VARIABLE diff)
  if(diff)
    message(FATAL_ERROR "${f} in ${EXPECTED} is not what ${TOOL} makes now: regenerate with the ${TARGET} target")
  endif()
endforeach()
