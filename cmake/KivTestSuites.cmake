# kiv_add_test_suites(<test program>): one ctest test for each test suite of a GoogleTest program (a suite of
# many tests in parts: cmake/KivTestSuitesList.cmake), run as
# `<program> --gtest_filter=<suite>.*`, named after the suite. The suites are read from the program after
# each build (its --gtest_list_tests), as gtest_discover_tests reads its tests.
#
# A suite rather than a test: every test of these programs is a process of its own otherwise, and starting
# one (the sanitizers' set-up of a large program, its leak check at exit) costs about half a second of CPU,
# more than most of the tests themselves. The tests of a suite share a process as they do when the program is
# run by hand; a failing test is named in the suite's output.
set(KIV_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/KivTestSuitesList.cmake)

function(kiv_add_test_suites target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUTPUT=${list_file}
                             -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -P ${KIV_TEST_SUITES_SCRIPT}
                     BYPRODUCTS ${list_file} VERBATIM)
  # ctest reads the list when it starts; before the first build there is none.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(WRITE ${include_file} "if(EXISTS \"${list_file}\")\n  include(\"${list_file}\")\nelse()\n"
                             "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
