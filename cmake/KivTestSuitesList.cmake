# Run by kiv_add_test_suites after a build: writes the ctest file that names one test for each test suite of
# PROGRAM, or for each part of a suite of more than KIV_SUITE_PART tests (cmake -D PROGRAM=... -D OUTPUT=...
# -D WORKING_DIRECTORY=... -P KivTestSuitesList.cmake).
set(KIV_SUITE_PART 20)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests WORKING_DIRECTORY ${WORKING_DIRECTORY}
                OUTPUT_VARIABLE listed RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listed}")
endif()

set(content "")
function(add_suite_test name filter)
  string(APPEND content "add_test([=[${name}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${filter}]=])\n"
                        "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY "
                        "[=[${WORKING_DIRECTORY}]=])\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()
# The suite read so far: its tests. A suite of many tests (a parameterized one, a test for each failure of a
# list) is run in parts, "<suite>#1", "<suite>#2" ..., so that its tests still run side by side.
function(end_suite)
  list(LENGTH tests count)
  if(count EQUAL 0)
    return()
  endif()
  if(count LESS_EQUAL KIV_SUITE_PART)
    add_suite_test("${suite}" "${suite}.*")
  else()
    math(EXPR parts "(${count} + ${KIV_SUITE_PART} - 1) / ${KIV_SUITE_PART}")
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last})
      math(EXPR part "${i} % ${parts}")
      list(GET tests ${i} test)
      list(APPEND part${part} "${suite}.${test}")
    endforeach()
    math(EXPR lastPart "${parts} - 1")
    foreach(part RANGE 0 ${lastPart})
      math(EXPR number "${part} + 1")
      list(JOIN part${part} ":" filter)
      add_suite_test("${suite}#${number}" "${filter}")
    endforeach()
  endif()
  set(content "${content}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${listed}")
set(suite "")
set(tests "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends in its dot; its tests' lines are indented (a
  # parameterized test's line ends in a comment that names its parameter).
  if(line MATCHES "^([^ #][^ ]*)\\.")
    end_suite()
    set(suite ${CMAKE_MATCH_1})
    set(tests "")
  elseif(line MATCHES "^  ([^ #]+)")
    list(APPEND tests ${CMAKE_MATCH_1})
  endif()
endforeach()
end_suite()
if(content STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no test")
endif()
file(WRITE ${OUTPUT} "${content}")
