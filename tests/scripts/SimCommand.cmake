# skate sim end to end: a few autopilot runs in worker processes and a report
# whose figures look like play, the same again for the same seed.
# -DSKATE=<skate executable>
include(${CMAKE_CURRENT_LIST_DIR}/SkateCommand.cmake)
skate(sim --runs 8 --group A --seed 5)
string(REGEX MATCH "^[^\n]*" report "${last_out}")
string(JSON runs GET "${report}" runs)
string(JSON group GET "${report}" group)
string(JSON jumps GET "${report}" jumps mean)
string(JSON seconds GET "${report}" seconds mean)
string(JSON skaters LENGTH "${report}" skaters)
string(JSON level0 GET "${report}" training 0 cost)
if(NOT runs EQUAL 8 OR NOT group STREQUAL "A" OR jumps LESS 1 OR seconds LESS 1 OR NOT skaters EQUAL 7
   OR NOT level0 EQUAL 50)
  message(FATAL_ERROR "unexpected report:\n${last_out}")
endif()
if(NOT last_out MATCHES "runs to afford level 0..9")
  message(FATAL_ERROR "no table:\n${last_out}")
endif()
# A seed replays: designers compare tunings on the same runs.
set(first "${last_out}")
skate(sim --runs 8 --group A --seed 5)
if(NOT last_out STREQUAL first)
  message(FATAL_ERROR "the same seed gave another report:\n${first}\n${last_out}")
endif()
execute_process(COMMAND ${SKATE} sim --runs 0 RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "sim --runs 0 exited with ${rc}")
endif()
