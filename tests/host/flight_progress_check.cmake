# On a terminal a run shows its progress on stderr: one line redrawn in place, the first after the first
# frame, and cleared at the end. Through a pipe none of it shows and stderr stays empty. The terminal
# is a pseudo-terminal of util-linux's script.
find_program(SCRIPT script REQUIRED)
execute_process(COMMAND ${SCRIPT} -qec "'${FLIGHT}' --until 2 '${SCENARIO}'" /dev/null
                RESULT_VARIABLE rc OUTPUT_VARIABLE tty ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "flight on a terminal exited with ${rc}: ${tty}${err}")
endif()
set(first "\rflight: 0.1 s of 2 s simulated (5.0 %), time left unknown yet")
string(FIND "${tty}" "${first}" at)
if(at LESS 0)
    message(FATAL_ERROR "no progress line on the terminal:\n${tty}")
endif()
# Cleared before the next line of the timeline: blanks as wide as the line, then back to its start.
string(LENGTH "${first}" width)
math(EXPR width "${width} - 1")
string(REPEAT " " ${width} blanks)
string(FIND "${tty}" "${first}\r${blanks}\r     0.100  log" cleared)
if(cleared LESS 0)
    message(FATAL_ERROR "the progress line is not cleared before the timeline goes on:\n${tty}")
endif()

execute_process(COMMAND ${FLIGHT} --until 2 ${SCENARIO} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR out MATCHES "simulated|\r")
    message(FATAL_ERROR "progress through a pipe (exit ${rc}):\n${out}\nstderr:\n${err}")
endif()
