# Runs ride.skate on every location (ids 0 to 9) and, on one three-lane
# location, with the other automatic lane schemes. Each ride is launched
# twice with the same seed on fresh data folders; the dumped ride must match.
# -DSKATE=<skate executable> -DSCRIPTS=<this folder> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/SkateCommand.cmake)

# The board dumps of one launch, one per line.
function(ride_once dir location scheme result)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  skate(prefs --data-dir ${dir} set selectedLocationId int ${location})
  if(NOT scheme STREQUAL "")
    skate(prefs --data-dir ${dir} set zMechanics int ${scheme})
  endif()
  skate(--headless --seed 7 --script ${SCRIPTS}/ride.skate --data-dir ${dir} --config ${SCRIPTS}/config.json)
  string(REGEX MATCHALL "{\"board[^\n]*" dumps "${last_out}")
  set(${result} "${dumps}" PARENT_SCOPE)
endfunction()

function(ride location scheme)
  ride_once(${WORK}/ride-${location}-${scheme}-a ${location} "${scheme}" first)
  ride_once(${WORK}/ride-${location}-${scheme}-b ${location} "${scheme}" second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "location ${location} scheme '${scheme}': two rides with one seed differ\n${first}\n---\n${second}")
  endif()
  list(LENGTH first n)
  if(n LESS 5)
    message(FATAL_ERROR "location ${location}: only ${n} board dumps\n${first}")
  endif()
  message(STATUS "location ${location} scheme '${scheme}': ${n} dumps, repeatable")
endfunction()

foreach(location RANGE 0 9)
  ride(${location} "")
endforeach()
foreach(scheme 5 6)
  ride(0 ${scheme})
endforeach()
