# The skater and board screens against the game's clock, over launches of one
# data folder: a training bought on the screen ends after its time in the next
# launch, a gem skip at the exact price, and a free upgrade from a duplicate.
# -DSKATE=<skate executable> -DSCRIPTS=<this folder> -DCONFIG=<config file> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../../scripts/SkateCommand.cmake)

function(launch script)
  skate(--headless --script ${SCRIPTS}/${script} --data-dir ${WORK} --config ${CONFIG})
endfunction()

launch(boot.skate)
# 50 for the coin training from level 0, 500 for technique at level 3.
skate(prefs --data-dir ${WORK} set coinsCount int 550)
skate(prefs --data-dir ${WORK} set ch0technique int 3)
skate(prefs --data-dir ${WORK} set goldCount int 3)
skate(prefs --data-dir ${WORK} set bo0duplicates int 1)
skate(prefs --data-dir ${WORK} set upgradeTutorialComplete int 1)
launch(training_start.skate)
launch(training_after_restart.skate)
