# Plays a window script under Xvfb in a scratch folder, on a profile that has
# played the tutorial, then checks every picture it took for the camera's
# bare background.
# -DXVFB_RUN=<xvfb-run> -DSKATE=<skate> -DCHECK=<skate-frame-check> -DSCRIPT=<script> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/frames)
execute_process(COMMAND ${SKATE} prefs --data-dir ${WORK}/data set tutorialComplete int 1 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot prepare the profile")
endif()
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 640x360x24" ${SKATE} --script ${SCRIPT}
                        --data-dir ${WORK}/data --size 640x360
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the window script exited with ${rc}\n${out}\n${err}")
endif()
file(GLOB frames ${WORK}/frames/*.png)
if(NOT frames)
  message(FATAL_ERROR "the window script took no pictures\n${err}")
endif()
execute_process(COMMAND ${CHECK} 0.02 ${frames} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pictures showing the bare background (kept in ${WORK}/frames):\n${out}${err}")
endif()
