# Builds TARGET in BUILD_DIR and succeeds only if the build fails with an error that names MISSING.
# A build that succeeds, or fails for another reason, is a failure of the test.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, but it must not:\n${output}")
endif()
string(REGEX MATCH "${MISSING}[^\n]*(No such file|not found)" missing "${output}")
if(NOT missing)
  message(FATAL_ERROR "${TARGET} failed to build, but not for want of ${MISSING}:\n${output}")
endif()
message(STATUS "${TARGET} fails to build as it should: ${missing}")
