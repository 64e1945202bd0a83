# Runs one fuzz target for SECONDS from the seeds in SEEDS, collecting new inputs and any
# crashing input in WORK. Called by CTest: cmake -DFUZZER=... -DSEEDS=... -DWORK=... -DSECONDS=... -P
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -rss_limit_mb=2048 -timeout=25 -print_final_stats=1
    -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${SEEDS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is in ${WORK}/artifacts")
endif()
