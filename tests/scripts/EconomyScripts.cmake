# Runs economy.skate on a fresh profile holding 9 gems.
# -DSKATE=<skate executable> -DSCRIPTS=<this folder> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/SkateCommand.cmake)
skate(prefs --data-dir ${WORK} set goldCount int 9)
skate(prefs --data-dir ${WORK} set tutorialComplete int 1)
skate(--headless --script ${SCRIPTS}/economy.skate --data-dir ${WORK} --config ${SCRIPTS}/config.json)
