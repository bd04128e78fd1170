# A shed part the run cannot create is an error of the run: on a copy of the host root without the class
# file of the second fairing half, the default flight logs an error event when it sheds the fairing at
# 312 s. The end report counts it, the run ends with one error line and a non-zero exit.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/root)
file(COPY ${ROOT}/Modules ${ROOT}/Config ${ROOT}/Meshes ${ROOT}/Scenarios DESTINATION ${OUT}/root)
file(REMOVE ${OUT}/root/Config/Vessels/Vireo2/vireo2_fair9_2.cfg)
execute_process(COMMAND ${FLIGHT} --root ${OUT}/root --until 320 Default
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
    message(FATAL_ERROR "flight exited with 0:\n${out}")
endif()
if(NOT err STREQUAL "flight: error: 1 error during the run (see the timeline)\n")
    message(FATAL_ERROR "stderr is not the one error line:\n${err}")
endif()
foreach(expected "   312\\.000  error     oapiCreateVessel: unknown vessel class \"Vireo2/vireo2_fair9_2\""
                 "\nend at 320\\.000 s: 12 vessels, 1 error\n")
    if(NOT out MATCHES "${expected}")
        message(FATAL_ERROR "the timeline lacks \"${expected}\":\n${out}")
    endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
