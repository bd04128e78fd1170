# Runs one fuzz target as a test: a fixed number of mutations from its seeds with a fixed seed, new
# inputs into an emptied folder, so every run starts from the same corpus and the seeds stay as they are.
#   cmake -DFUZZER=<exe> -DSEEDS=<dir> -DOUT=<dir> -DRUNS=<n> [-DDICT=<file>] [-DOPTIONS=<list>]
#         -P run_fuzzer.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(dict_option "")
if(DICT)
    set(dict_option -dict=${DICT})
endif()
get_filename_component(name ${FUZZER} NAME)
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -seed=1 ${dict_option} ${OPTIONS}
                        -artifact_prefix=${OUT}/../${name}- ${OUT} ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} failed (${result}); the input that failed is in ${OUT}/..")
endif()
