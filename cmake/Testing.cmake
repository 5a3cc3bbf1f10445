# Test programs land in the program folder beside the client's binaries and data.
if(ORVANE_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# orvane_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS l])
# Builds a GoogleTest program and registers each of its test cases with CTest.
function(orvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE orvane::policy GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${ORVANE_PROGRAM_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()
