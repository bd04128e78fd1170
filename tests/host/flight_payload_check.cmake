# The README's payload example on a build without the tests: the test payload's class file is laid into
# every host root, so its module must be built with or without the tests. Configures such a build, which
# builds nothing, and asks its build tool for a dry run of the module.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${OUT} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
                        -DVIREO_BUILD_TESTS=OFF -DVIREO_BUILD_BENCH=OFF -DVIREO_BUILD_FUZZ=OFF
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a build without the tests does not configure:\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${OUT} --target lvtest_payload -- -n
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${OUT})
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a build without the tests has no module lvtest_payload:\n${out}${err}")
endif()
