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

# SIGINT or SIGTERM: the frame in progress ends, the record holds whole rows, one line on stderr and the
# end report, the exit 128 + the signal. The shell runs the flight as a job of its own so that it takes
# SIGINT, sends the signal once the record has rows, and prints the exit.
find_program(BASH bash REQUIRED)
file(MAKE_DIRECTORY ${OUT})
foreach(case "INT@130" "TERM@143")
    string(REPLACE "@" ";" case "${case}")
    list(GET case 0 signal)
    list(GET case 1 exit)
    file(REMOVE ${OUT}/r.csv)
    execute_process(COMMAND ${BASH} -c "set -m; '${FLIGHT}' Default --until 1e7 --record '${OUT}/r.csv' > '${OUT}/t.txt' 2> '${OUT}/e.txt' &
                                        for i in $(seq 2000); do [ \"$(cat '${OUT}/r.csv' 2>/dev/null | wc -l)\" -ge 3 ] && break; sleep 0.05; done
                                        kill -${signal} $!; wait $!; echo $?"
                    OUTPUT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(READ ${OUT}/e.txt err)
    file(READ ${OUT}/t.txt out)
    file(READ ${OUT}/r.csv record)
    if(NOT rc EQUAL exit OR NOT err MATCHES "^flight: interrupted at [0-9]+\\.[0-9][0-9][0-9] s\n$"
       OR NOT out MATCHES "\nend at [0-9]+\\.[0-9]+ s: [0-9]+ vessels, 0 errors\n")
        message(FATAL_ERROR "SIG${signal}: exit ${rc}, stderr:\n${err}\ntimeline:\n${out}")
    endif()
    file(STRINGS ${OUT}/r.csv rows)
    list(GET rows -1 last)
    string(LENGTH "${record}" size)
    math(EXPR size "${size} - 1")
    string(SUBSTRING "${record}" ${size} 1 end)
    if(NOT end STREQUAL "\n" OR NOT last MATCHES "^[0-9]+\\.[0-9]+,Vireo9,[-0-9.]+,[-0-9.]+,[-0-9.]+,[-0-9.]+,[-0-9.]+,[-0-9.]+,[-0-9.]+,[-0-9.]+,[01]$")
        message(FATAL_ERROR "SIG${signal}: the record ends mid-row: ${last}")
    endif()
endforeach()
