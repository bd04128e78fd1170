# The end report: the time and the errors, then every vessel in one line with its state, the orbit where
# it has one, its altitude, its speed over the ground and what it hangs on.
function(fly)
    execute_process(COMMAND ${FLIGHT} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "flight ${ARGN} exited with ${rc}: ${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()
function(expect what)
    foreach(line ${ARGN})
        if(NOT out MATCHES "\n${line}\n")
            message(FATAL_ERROR "${what}: the report lacks \"${line}\":\n${out}")
        endif()
    endforeach()
endfunction()

# V at 1 s stops the armed countdown: the vehicle stays on the pad, on its point A.
fly(--key 1:V --until 600 Default)
expect("V at 1 s" "end at 600\\.000 s: 2 vessels, 0 errors"
       "landed Bastion: altitude 0\\.00[0-9] km, ground speed 0\\.0 m/s"
       "landed Vireo9: altitude 0\\.0[1-9][0-9] km, ground speed 0\\.0 m/s, attached to Bastion at PDA")
# At 120 s the vehicle climbs on a path that meets the ground again, the first boosters fall.
fly(--until 120 Default)
expect("120 s" "end at 120\\.000 s: 8 vessels, 0 errors"
       "suborbital Vireo9: altitude [1-9][0-9]\\.[0-9]+ km, ground speed [0-9]+\\.[0-9] m/s"
       "suborbital Vireo_SRB_1: altitude [0-9.]+ km, ground speed [0-9]+\\.[0-9] m/s")
# Two plain vessels on a circular orbit of 400 km.
fly(--until 1 ${SCENARIO})
expect("orbit" "end at 1\\.000 s: 2 vessels, 0 errors"
       "orbit Sat: apoapsis (399\\.9|400\\.0)[0-9]* km, periapsis (399\\.9|400\\.0)[0-9]* km, inclination 0\\.000 deg, altitude (399\\.9|400\\.0)[0-9]* km, ground speed [0-9]+\\.[0-9] m/s")
# Sat three times as fast: an open path.
file(READ ${SCENARIO} scenario)
string(REPLACE "RVEL -7672.592964988206 0 0" "RVEL -23000 0 0" scenario "${scenario}")
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/escape.scn "${scenario}")
fly(--until 1 ${OUT}/escape.scn)
expect("escape" "escaping Sat: altitude 400\\.[0-9]+ km, ground speed [0-9]+\\.[0-9] m/s")

# The record and the report agree: the vehicle hanging on the pad is landed in both.
fly(--until 2 --record ${OUT}/pad.csv Default)
expect("on the pad" "landed Vireo9: altitude 0\\.0[1-9][0-9] km, ground speed 0\\.0 m/s, attached to Bastion at PDA")
file(STRINGS ${OUT}/pad.csv rows)
list(GET rows -1 row)
if(NOT row MATCHES "^2\\.000,Vireo9,.*,1$")
    message(FATAL_ERROR "the record's last row does not say landed: ${row}")
endif()
# A path straight up has no orbit: flying.
string(REPLACE "RVEL -23000 0 0" "RVEL 0 0 0" still "${scenario}")
file(WRITE ${OUT}/still.scn "${still}")
fly(--until 0.1 ${OUT}/still.scn)
expect("radial" "flying Sat: altitude 400\\.000 km, ground speed [0-9]+\\.[0-9] m/s")
# The pad, the focus of the record, deletes itself at 312 s: the timeline says where the record goes.
fly(--focus Bastion --dt 1 --until 313 --record ${OUT}/focus.csv Default)
if(NOT out MATCHES "\n   312\\.000  deleted   Bastion\n   312\\.000  focus     Vireo9: the focus moves here from Bastion; keys, answers and the record follow it\n")
    message(FATAL_ERROR "no line where the focus moves:\n${out}")
endif()
