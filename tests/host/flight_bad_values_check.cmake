# State lines a scenario cannot honour: exit 1 and one error line naming the file, the line and the
# vessel, never a flight with the vessel at the body's centre or on the ground at 0, 0.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
foreach(bad "RPOS nan 0 0" "RPOS 6671010 abc 0" "RPOS 6671010" "RVEL 0 0 1e999" "POS nan 0" "POS -80.6 95"
            "STATUS Orbiting Mars" "rpos nan 0 0")
    # The bad line comes first: it is the one refused, whatever the lines after it.
    file(WRITE ${OUT}/bad.scn "BEGIN_SHIPS\nProbe:Physics/body\n  ${bad}\n  STATUS Orbiting Earth\n"
                              "  RPOS 6671010 0 0\n  RVEL 0 0 7730\nEND\nEND_SHIPS\n")
    execute_process(COMMAND ${FLIGHT} --until 1 bad.scn WORKING_DIRECTORY ${OUT}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    string(REGEX REPLACE "([.+*?^$()])" "\\\\\\1" bad_re "${bad}")
    if(NOT rc EQUAL 1 OR NOT err MATCHES
       "^flight: error: [^\n]*/bad\\.scn:3: vessel \"Probe\": malformed line \"${bad_re}\": [^\n]+\n$")
        message(FATAL_ERROR "flight with the line \"${bad}\" exited with ${rc}:\n${err}")
    endif()
endforeach()
