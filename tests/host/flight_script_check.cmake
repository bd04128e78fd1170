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

# A run that ends with EXIT and, unless that is 0, one error line on stderr matching ERR; the timeline
# matching each further pattern.
function(expect_run exit err)
    cmake_parse_arguments(F "" "" "ARGS;TIMELINE" ${ARGN})
    execute_process(COMMAND ${FLIGHT} ${F_ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE stderr)
    set(line "^flight: error: [^\n]*${err}[^\n]*\n$")
    if(exit EQUAL 0)
        set(line "^$")
    endif()
    if(NOT rc EQUAL exit OR NOT stderr MATCHES "${line}")
        message(FATAL_ERROR "flight ${F_ARGS}: exit ${rc}, not ${exit} with \"${err}\":\n${stderr}\n${out}")
    endif()
    foreach(line ${F_TIMELINE})
        if(NOT out MATCHES "${line}")
            message(FATAL_ERROR "flight ${F_ARGS}: the timeline lacks \"${line}\":\n${out}")
        endif()
    endforeach()
endfunction()

# Keys and answers each at its own time, those of one time in the order given: the three boxes of the
# target orbit answered in turn fly to about 400 km x 400 km at 40 deg.
execute_process(COMMAND ${FLIGHT} --key 0:K --type 0:400 --key 0:M --type 0:400 --key 0:L --type 0:40 --until 900
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\norbit Vireo9: apoapsis 40[0-9]\\.[0-9]+ km, periapsis 39[5-9]\\.[0-9]+ km, inclination 40\\.0[0-9]+ deg"
   OR out MATCHES "replaced")
    message(FATAL_ERROR "the three boxes in turn (exit ${rc}): ${err}\n${out}")
endif()
# An answer timed before its key finds no box; a key between frames is delivered at its time, the frame
# ending there; in one frame of 1e10 s the key comes at its time, not after the frame.
expect_run(1 "no input box is open at 1\\.200 s for --type 1\\.2:300" ARGS --dt 1 --until 5 --key 1.5:K --type 1.2:300)
expect_run(1 "1 error during the run" ARGS --dt 0.1 --until 2 --key 1.55:K TIMELINE "\n     1\\.550  key       Vireo9: K ")
expect_run(0 "" ARGS --dt 1e10 --until 1e10 --key 5:K Scenarios/Physics/PlainOrbit
               TIMELINE "\n     5\\.000  key       Probe: K ")
# A box refused, left without an answer, or replaced by another before an answer was accepted is an
# error event that names the box and the text.
set(apogee "input box \"Enter Apogee Alt\\.> 160 \\(km\\)\"")
foreach(case "M|100@Perigee Alt\\.> 160 \\(km\\)\" left open at the end of the run: \"100\" refused"
             "K|150@Apogee Alt\\.> 160 \\(km\\)\" left open at the end of the run: \"150\" refused"
             "L|10@\\(\\+North : -South\\)\" left open at the end of the run: \"10\" refused"
             "L|abc@\\(\\+North : -South\\)\" left open at the end of the run: \"abc\" refused"
             "P|Nobody@left open at the end of the run: \"Nobody\" refused"
             "P|Bastion@left open at the end of the run: \"Bastion\" refused")
    string(REPLACE "@" ";" case "${case}")
    list(GET case 0 entry)
    list(GET case 1 expected)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 key)
    list(GET entry 1 text)
    expect_run(1 "1 error during the run" ARGS --until 1 --key 0:${key} --type 0:${text}
                   TIMELINE "\n     1\\.000  error     Vireo9: input box \"[^\n]*${expected}\n" "\nend at 1\\.000 s: 2 vessels, 1 error\n")
endforeach()
expect_run(1 "1 error during the run" ARGS --until 1 --key 0:K
               TIMELINE "\n     1\\.000  error     Vireo9: ${apogee} left open at the end of the run, unanswered\n")
expect_run(1 "1 error during the run" ARGS --until 1 --key 0:K --type 0:100 --key 0.5:M --type 0.5:300
               TIMELINE "\n     0\\.500  error     Vireo9: ${apogee} replaced by a new one before an answer was accepted: \"100\" refused\n")
expect_run(1 "no input box is open at 0\\.000 s for --type 0:400" ARGS --key 0:K --key 0:M --type 0:300 --type 0:400
               TIMELINE "Vireo9: ${apogee} replaced by a new one before an answer was accepted, unanswered\n")
