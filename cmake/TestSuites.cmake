# Read by CTest, not by the configuration: registers one test per GoogleTest suite of a
# test program. The include file that orvane_add_test generates sets
#   suite_program  the program           suite_name    its target name (the tests' prefix)
#   suite_dir      working folder        suite_labels  labels of every suite
#   suite_file     the cached list of tests, written again when the program is newer
#   suite_wait_scale  how many times longer its waits and its time-out are (sanitizer trees)
if(NOT EXISTS "${suite_file}" OR NOT "${suite_file}" IS_NEWER_THAN "${suite_program}")
  execute_process(
    COMMAND "${suite_program}" --gtest_list_tests
    WORKING_DIRECTORY "${suite_dir}"
    TIMEOUT 30
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${suite_program} --gtest_list_tests failed (${result}):\n${listing}")
  endif()

  # Suites are the lines without indentation: "Suite.", "Prefix/Suite." or, for typed
  # suites, "Suite/0.  # TypeParam = int".
  # Suites labelled "serial" run alone: whole programs driven by pointer and keys on a display.
  set(serial "")
  list(FIND suite_labels serial serial_at)
  if(NOT serial_at EQUAL -1)
    set(serial " RUN_SERIAL TRUE")
  endif()
  math(EXPR timeout "300 * ${suite_wait_scale}")
  set(script "")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  foreach(line IN LISTS listing)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([==[${suite_name}.${suite}]==] [==[${suite_program}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite_name}.${suite}]==] PROPERTIES"
        " WORKING_DIRECTORY [==[${suite_dir}]==] LABELS [==[${suite_labels}]==]"
        " SKIP_RETURN_CODE 77 TIMEOUT ${timeout}"
        " ENVIRONMENT [==[ORVANE_SEND_STALL_MS=3000;ORVANE_TEST_WAIT_SCALE=${suite_wait_scale}]==]${serial})\n")
    endif()
  endforeach()
  file(WRITE "${suite_file}" "${script}")
endif()
include("${suite_file}")
