# Runs the trick and end-of-run scripts, each on a fresh data folder with the
# profile it needs; with -DSOAK=ON only the hundred-run autopilot soak.
# -DSKATE=<skate executable> -DSCRIPTS=<this folder> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/SkateCommand.cmake)

# launch(script [key type value]...): the prefs first, then the script.
function(launch script)
  set(dir ${WORK}/${script})
  file(MAKE_DIRECTORY ${dir})
  set(args ${ARGN})
  list(LENGTH args n)
  while(n GREATER 2)
    list(POP_FRONT args key type value)
    skate(prefs --data-dir ${dir} set ${key} ${type} ${value})
    list(LENGTH args n)
  endwhile()
  skate(--headless --seed 7 --script ${SCRIPTS}/${script} --data-dir ${dir} --config ${SCRIPTS}/config.json)
  message(STATUS "${script}: passed")
endfunction()

if(SOAK)
  launch(autopilot_runs.skate tutorialComplete int 1)
  return()
endif()
launch(trick_landing.skate tutorialComplete int 1 lowLandingAngleThreshold float 20
       highLandingAngleThreshold float 20)
launch(save_me.skate tutorialComplete int 1 vendingTutorialComplete int 1)
launch(edge_tricks.skate tutorialComplete int 1)
launch(tutorial_crash.skate)
launch(pinata.skate tutorialComplete int 1 gamesPlayed int 2)
