# Runs the screens' headless scripts, each on a fresh data folder.
# -DSKATE=<skate executable> -DSCRIPTS=<this folder> -DCONFIG=<config file> -DWORK=<scratch folder>
file(GLOB scripts ${SCRIPTS}/*.skate)
foreach(script ${scripts})
  get_filename_component(name ${script} NAME_WE)
  file(REMOVE_RECURSE ${WORK}/${name})
  file(MAKE_DIRECTORY ${WORK}/${name})
  execute_process(COMMAND ${SKATE} --headless --script ${script} --data-dir ${WORK}/${name} --config ${CONFIG}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}.skate exited with ${rc}\n${out}\n${err}")
  endif()
endforeach()
