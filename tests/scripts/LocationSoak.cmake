# Autopilot runs at each of the ten locations, each on a fresh data folder of a
# returning player with that location selected.
# -DSKATE=<skate executable> -DSCRIPTS=<this folder> -DWORK=<scratch folder> [-DRUNS=N (default 3)]
if(NOT RUNS)
  set(RUNS 3)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/SkateCommand.cmake)

foreach(location RANGE 0 9)
  set(dir ${WORK}/location${location})
  file(MAKE_DIRECTORY ${dir})
  skate(prefs --data-dir ${dir} set tutorialComplete int 1)
  skate(prefs --data-dir ${dir} set selectedLocationId int ${location})
  file(WRITE ${dir}/soak.skate
       "until state == MainMenu timeout 5\n"
       "expect profile.selectedLocationId == ${location}\n"
       "goto Game\n"
       "autopilot mistakes 0.3\n"
       "autopilot on\n"
       "until board.autopilot.runs >= ${RUNS} timeout ${RUNS}000\n"
       "autopilot off\n"
       "expect board.autopilot.jumps.min >= 1\n"
       "expect profile.gamesPlayed >= ${RUNS}\n")
  skate(--headless --seed ${location} --script ${dir}/soak.skate --data-dir ${dir} --config ${SCRIPTS}/config.json)
  message(STATUS "location ${location}: ${RUNS} runs")
endforeach()
