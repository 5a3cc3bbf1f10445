# Test programs land in the program folder beside the client's binaries and data.
if(ORVANE_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  set(ORVANE_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuites.cmake)
  # Programs built with a sanitizer run several times slower: their tests wait that much
  # longer for events (support/WaitScale.h) and CTest gives each suite that much more time.
  if(ORVANE_SANITIZE OR ORVANE_TSAN)
    set(ORVANE_TEST_WAIT_SCALE 3)
  else()
    set(ORVANE_TEST_WAIT_SCALE 1)
  endif()

  # Test code is built for compile speed: no optimisation, no debug info, and one
  # precompiled header of GoogleTest shared by every test program.
  set(ORVANE_TEST_COMPILE_OPTIONS -O0 -g0 -fPIC)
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

  # Programs over Qt Widgets take a second header that adds the Qt classes they use most.
  # A header is only used under the macros it was made with: Qt's test library defines the
  # test's folders per program, which no test reads, so these programs drop them. Qt's
  # keywords (slots, signals, emit) stay out of the files the header now reaches.
  find_package(Qt6 REQUIRED COMPONENTS Test)
  set(ORVANE_TEST_QT_OPTIONS -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR -DQT_NO_KEYWORDS)
  add_executable(orvane_test_qt_pch ${CMAKE_CURRENT_LIST_DIR}/TestPch.cpp)
  target_link_libraries(orvane_test_qt_pch PRIVATE orvane::policy GTest::gtest GTest::gmock Qt6::Widgets)
  target_compile_options(orvane_test_qt_pch PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS} ${ORVANE_TEST_QT_OPTIONS})
  set_target_properties(orvane_test_qt_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  target_precompile_headers(orvane_test_qt_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <atomic> <chrono> <functional> <map> <memory> <string> <thread> <vector>
    <QApplication> <QImage> <QMimeData> <QPainter> <QTimer> <QWidget>)
endif()

# Sets out to TRUE when linking the given libraries brings Qt Widgets' headers, that is when
# one of them or of their usage requirements, transitively, is Qt6::Widgets.
function(orvane_uses_qt_widgets out)
  set(queue ${ARGN})
  set(seen "")
  set(found FALSE)
  while(queue AND NOT found)
    list(POP_FRONT queue lib)
    if(lib IN_LIST seen OR NOT TARGET "${lib}")
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib STREQUAL "Qt6::Widgets")
      set(found TRUE)
    else()
      # $<LINK_ONLY:x> brings x's objects without its headers.
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
      if(deps)
        list(FILTER deps EXCLUDE REGEX "^\\$<")
        list(APPEND queue ${deps})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# orvane_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS l])
# Builds a GoogleTest program and registers each of its test suites with CTest as
# "NAME.Suite". A suite runs in one process: its tests share the suite's fixture (one
# emulator for the suite), and a process per test case cost more than most tests do. The
# suites are listed from the program when ctest starts (cmake/TestSuites.cmake); a program
# without its own main gets test_main's, whose exit code tells CTest when all were skipped.
# Tests run with the message core's send stall watch on: a cross-thread send blocked for 3 s
# logs both threads.
function(orvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # A program's files compile as one unity batch over the precompiled header: the headers
  # and the templates they share are compiled once per program, so the helpers in the
  # anonymous namespaces of a program's files need distinct names.
  # Included into the batch, a file counts as a header to GCC, which then warns of each test
  # whose fixture lies in an anonymous namespace: a warning meant for headers only.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  target_link_libraries(${name} PRIVATE orvane::policy GTest::gtest GTest::gmock test_main ${T_LIBS})
  orvane_uses_qt_widgets(qt ${T_LIBS})
  if(qt)
    target_compile_options(${name} PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS} ${ORVANE_TEST_QT_OPTIONS})
    target_precompile_headers(${name} REUSE_FROM orvane_test_qt_pch)
  else()
    target_compile_options(${name} PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS})
    target_precompile_headers(${name} REUSE_FROM orvane_test_pch)
  endif()

  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"if(EXISTS [==[$<TARGET_FILE:${name}>]==])
  set(suite_program [==[$<TARGET_FILE:${name}>]==])
  set(suite_name ${name})
  set(suite_dir [==[${ORVANE_PROGRAM_DIR}]==])
  set(suite_labels [==[${T_LABELS}]==])
  set(suite_wait_scale ${ORVANE_TEST_WAIT_SCALE})
  set(suite_file [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
  include([==[${ORVANE_TEST_SUITES_SCRIPT}]==])
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Gives the targets defined in dir and below it (helpers, fakes, probe programs) the test
# programs' compile options, for compile speed; a target that has them already is left.
function(orvane_test_options_below dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      get_target_property(options ${target} COMPILE_OPTIONS)
      if(NOT "-O0" IN_LIST options)
        target_compile_options(${target} PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS})
      endif()
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    orvane_test_options_below(${folder})
  endforeach()
endfunction()
