# Runs the headless boot scripts in order on one data folder, editing the
# store between launches with the prefs subcommand.
# -DSKATE=<skate executable> -DSCRIPTS=<this folder> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/SkateCommand.cmake)

function(launch script)
  skate(--headless --script ${SCRIPTS}/${script} --data-dir ${WORK} --config ${SCRIPTS}/config.json)
  set(last_err "${last_err}" PARENT_SCOPE)
endfunction()

launch(first_launch.skate)
# A development configuration shows the log on the terminal as well.
if(NOT last_err MATCHES "playerTrial: ")
  message(FATAL_ERROR "the development configuration's log is not on the terminal:\n${last_err}")
endif()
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

# The shipped configuration, as a player's launch reads it. Its log goes to
# the data folder, not the terminal, unless --verbose asks for it; a failed
# expectation is still told on the terminal.
set(shipped ${WORK}/shipped)
file(MAKE_DIRECTORY ${shipped})
skate(--headless --script ${SCRIPTS}/shipped_config.skate --data-dir ${shipped})
if(last_err MATCHES "ChangeState")
  message(FATAL_ERROR "the game's log reached the terminal:\n${last_err}")
endif()
file(READ ${shipped}/logs/skate.log session_log)
if(NOT session_log MATCHES "ChangeState")
  message(FATAL_ERROR "no log in ${shipped}/logs/skate.log")
endif()
skate(--headless --verbose --script ${SCRIPTS}/shipped_config.skate --data-dir ${shipped})
if(NOT last_err MATCHES "ChangeState" OR NOT EXISTS ${shipped}/logs/skate.1.log)
  message(FATAL_ERROR "--verbose: no log on the terminal, or the previous session's file is gone:\n${last_err}")
endif()
file(WRITE ${shipped}/failing.skate "until state == MainMenu timeout 5\nexpect state == Store\n")
execute_process(COMMAND ${SKATE} --headless --script ${shipped}/failing.skate --data-dir ${shipped}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 1 OR NOT err MATCHES "expect state == Store failed" OR err MATCHES "ChangeState")
  message(FATAL_ERROR "a failed expectation: exit ${rc}, terminal:\n${err}")
endif()

# The consent dialog on a folder of its own.
set(WORK ${WORK}/consent)
file(MAKE_DIRECTORY ${WORK})
skate(prefs --data-dir ${WORK} set userCountry string DE)
launch(consent_dialog.skate)
skate(prefs --data-dir ${WORK} get userConsent)

# The help dialogs on a folder of their own.
set(WORK ${WORK}/help)
file(MAKE_DIRECTORY ${WORK})
launch(help_dialogs.skate)

# The services module present, then removed (the inert bridges, one log line).
set(WORK ${WORK}/services)
file(MAKE_DIRECTORY ${WORK})
launch(services.skate)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SKATE_QOSERVICES=${WORK}/absent/libqoservices.so
                        ${SKATE} --headless --script ${SCRIPTS}/services_inert.skate --data-dir ${WORK}
                        --config ${SCRIPTS}/config.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err MATCHES "cannot be loaded")
  message(FATAL_ERROR "without the services module: exit ${rc}\n${out}\n${err}")
endif()
