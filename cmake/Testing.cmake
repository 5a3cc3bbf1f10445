# Test programs land in the program folder beside the client's binaries and data.
if(ORVANE_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)

  # Test code is built for compile speed: light optimisation, no debug info, and one
  # precompiled header of GoogleTest shared by every test program.
  set(ORVANE_TEST_COMPILE_OPTIONS -O1 -g0 -fPIC)
  add_executable(orvane_test_pch ${CMAKE_CURRENT_LIST_DIR}/TestPch.cpp)
  target_link_libraries(orvane_test_pch PRIVATE orvane::policy GTest::gtest GTest::gmock)
  target_compile_options(orvane_test_pch PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS})
  # The header is only reusable under identical code-model flags: carrier and tests end
  # their flags with -fPIC, which Qt asks of its users anyway. The carrier is a program
  # like the tests, kept out of the program folder.
  set_target_properties(orvane_test_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  target_precompile_headers(orvane_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <atomic> <chrono> <functional> <map> <memory> <string> <thread> <vector>)
endif()

# orvane_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS l])
# Builds a GoogleTest program and registers each of its test cases with CTest. Tests run with
# the message core's send stall watch on: a cross-thread send blocked for 3 s logs both threads.
function(orvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE orvane::policy GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
  target_compile_options(${name} PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM orvane_test_pch)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${ORVANE_PROGRAM_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300 ENVIRONMENT "ORVANE_SEND_STALL_MS=3000")
endfunction()
