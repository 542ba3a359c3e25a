# Runs every recorded test with the undefined flags compared too, prints the
# count, and fails when fewer pass than the floor: the count may only grow.
file(GLOB files ${TESTS_DIR}/*.json.gz)
execute_process(COMMAND ${CPU_CHECK} ${files} OUTPUT_VARIABLE output RESULT_VARIABLE result)
string(REGEX MATCH "([0-9]+) passed, ([0-9]+) failed\n$" summary "${output}")
if(NOT summary)
  message(FATAL_ERROR "cpu-check printed no summary:\n${output}")
endif()
set(passed ${CMAKE_MATCH_1})
message(STATUS "undefined flags compared too: ${summary}")
if(passed LESS FLOOR)
  message(FATAL_ERROR "only ${passed} pass, fewer than the ${FLOOR} that passed before")
endif()
