# Runs the flight runner with a script of keys and an input-box answer, then checks the timeline, the
# orbit report, the saved scenario and the recorded time series.
execute_process(COMMAND ${FLIGHT} --until 2 --dt 0.5 --key 0:K --key 0.5:Shift+K --key 1:I --type 1.5:oops
                        --type 1.5:42 --save ${OUT}/runner.scn --record ${OUT}/runner.csv ${SCENARIO}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "flight exited with ${rc}: ${err}")
endif()
foreach(expected "key       Probe: K \\(0x25\\) down -> 1" "key       Probe: Shift\\+K \\(0x25\\) down -> 1"
                 "inputbox  Probe: \"Counter value\"" "oops\" refused" "42\" accepted"
                 "orbit Sat: apoapsis (399\\.9|400\\.0)[0-9]* km, periapsis (399\\.9|400\\.0)[0-9]* km, inclination 0\\.000 deg")
    if(NOT out MATCHES "${expected}")
        message(FATAL_ERROR "timeline lacks \"${expected}\":\n${out}")
    endif()
endforeach()
file(READ ${OUT}/runner.scn saved)
if(NOT saved MATCHES "COUNTER 42\n" OR NOT saved MATCHES "Date MJD 60000.50002314814")
    message(FATAL_ERROR "saved scenario unexpected:\n${saved}")
endif()
file(STRINGS ${OUT}/runner.csv rows)
list(LENGTH rows n)
if(NOT n EQUAL 5)
    message(FATAL_ERROR "expected a header and 4 rows in the record, got ${n}")
endif()
