# Runs the headless boot scripts in order on one data folder, editing the
# store between launches with the prefs subcommand.
# -DSKATE=<skate executable> -DSCRIPTS=<this folder> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/SkateCommand.cmake)

function(launch script)
  skate(--headless --script ${SCRIPTS}/${script} --data-dir ${WORK} --config ${SCRIPTS}/config.json)
endfunction()

launch(first_launch.skate)
skate(prefs --data-dir ${WORK} set coinsCount int 500)
skate(prefs --data-dir ${WORK} set cameraZoom float 6.5)
launch(second_launch.skate)

skate(prefs --data-dir ${WORK} set coinsCount string lots)
skate(prefs --data-dir ${WORK} set userId int 12)
skate(prefs --data-dir ${WORK} set freeSpin string yesterday)
skate(prefs --data-dir ${WORK} set selectedLocationId int 999)
skate(prefs --data-dir ${WORK} set lo0id int 4242)
skate(prefs --data-dir ${WORK} set userConsent int 9)
launch(hostile_profile.skate)

# The shipped configuration, as a player's launch reads it.
file(MAKE_DIRECTORY ${WORK}/shipped)
skate(--headless --script ${SCRIPTS}/shipped_config.skate --data-dir ${WORK}/shipped)

# The consent dialog on a folder of its own.
set(WORK ${WORK}/consent)
file(MAKE_DIRECTORY ${WORK})
skate(prefs --data-dir ${WORK} set userCountry string DE)
launch(consent_dialog.skate)
skate(prefs --data-dir ${WORK} get userConsent)
