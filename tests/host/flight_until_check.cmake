# A run ends at --until itself: when --until is no whole number of frames the last frame is cut short,
# so the last row of the record, the end report and the saved date are those of --until.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# The times of the record's rows.
function(record_times var)
    file(STRINGS ${OUT}/r.csv rows)
    list(REMOVE_AT rows 0)
    set(got "")
    foreach(row ${rows})
        string(REGEX MATCH "^[^,]+" t "${row}")
        list(APPEND got ${t})
    endforeach()
    set(${var} "${got}" PARENT_SCOPE)
endfunction()
# CASES: --dt, --until, the record's times (";" between them), the saved date (60000.5 days and --until).
foreach(case "3@10@3.000,6.000,9.000,10.000@60000.50011574074"
             "1e10@1e-6@0.000001@60000.500000000015"
             "0.4@1@0.400,0.800,1.000@60000.50001157408")
    string(REPLACE "@" ";" case "${case}")
    list(GET case 0 dt)
    list(GET case 1 until)
    list(GET case 2 times)
    list(GET case 3 date)
    execute_process(COMMAND ${FLIGHT} --dt ${dt} --until ${until} --record ${OUT}/r.csv --save ${OUT}/s.scn
                            ${SCENARIO}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "--dt ${dt} --until ${until}: flight exited with ${rc}: ${err}")
    endif()
    record_times(got)
    string(REPLACE "," ";" times "${times}")
    if(NOT got STREQUAL times)
        message(FATAL_ERROR "--dt ${dt} --until ${until}: record times ${got}, expected ${times}")
    endif()
    file(READ ${OUT}/s.scn saved)
    string(REPLACE "." "\\." date_re "${date}")
    if(NOT saved MATCHES "Date MJD ${date_re}\n")
        message(FATAL_ERROR "--dt ${dt} --until ${until}: saved date is not ${date}:\n${saved}")
    endif()
endforeach()

# A run shorter than the clock's slack of old still runs: --until 1e-10 ends at 1e-10 s, not at 0. Times
# print with the digits that tell the frames apart: at frames of 0.0004 s, four.
foreach(case "0.1@1e-10@0.0000000001" "0.0004@0.002@0.0004,0.0008,0.0012,0.0016,0.0020")
    string(REPLACE "@" ";" case "${case}")
    list(GET case 0 dt)
    list(GET case 1 until)
    list(GET case 2 times)
    execute_process(COMMAND ${FLIGHT} --dt ${dt} --until ${until} --record ${OUT}/r.csv ${SCENARIO}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    record_times(got)
    string(REPLACE "," ";" times "${times}")
    list(GET times -1 last)
    if(NOT rc EQUAL 0 OR NOT got STREQUAL times OR NOT out MATCHES "\nend at ${last} s: ")
        message(FATAL_ERROR "--dt ${dt} --until ${until} (exit ${rc}): record times ${got}, expected ${times}:\n${out}")
    endif()
endforeach()
