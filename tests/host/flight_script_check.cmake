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
list(GET rows 0 header)
if(NOT header STREQUAL "time (s),vessel,altitude (m),longitude (deg),latitude (deg),speed (m/s),groundspeed (m/s),vertical_speed (m/s),mass (kg),main_level (0..1),landed (0/1)")
    message(FATAL_ERROR "the record's header does not name the units: ${header}")
endif()

# A name with a comma, quotes and a blank is one field of the record, quoted as RFC 4180 quotes: eleven
# fields in every row, as in the header.
file(READ ${SCENARIO} scenario)
string(REPLACE "Probe" "A,b \"c\"" scenario "${scenario}")
file(WRITE ${OUT}/quoted.scn "${scenario}")
execute_process(COMMAND ${FLIGHT} --until 1 --dt 0.5 --record ${OUT}/quoted.csv ${OUT}/quoted.scn
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "flight of quoted.scn exited with ${rc}: ${err}")
endif()
file(STRINGS ${OUT}/quoted.csv rows)
list(GET rows 1 row)
if(NOT row MATCHES "^0\\.500,\"A,b \"\"c\"\"\",[^\"]*$")
    message(FATAL_ERROR "the name is not one quoted field: ${row}")
endif()
string(REGEX REPLACE "\"([^\"]|\"\")*\"" "NAME" fields "${row}")
string(REGEX MATCHALL "," commas "${fields}")
list(LENGTH commas n)
if(NOT n EQUAL 10)
    message(FATAL_ERROR "${n} commas between the fields of ${row}, not 10")
endif()
