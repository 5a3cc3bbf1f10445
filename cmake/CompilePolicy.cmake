# The compile policy every target of the project links: standard, warnings, visibility,
# the program folder, sanitizers. A new target gets it by linking orvane::policy.

option(ORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ORVANE_TSAN "Build with ThreadSanitizer" OFF)
option(ORVANE_FUZZ "Build the libFuzzer programs of tests/fuzz (Clang, with ORVANE_SANITIZE)" OFF)
if(ORVANE_FUZZ AND NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND ORVANE_SANITIZE))
  message(FATAL_ERROR "ORVANE_FUZZ needs Clang and ORVANE_SANITIZE (scripts/fuzz sets both)")
endif()
if(ORVANE_SANITIZE AND ORVANE_TSAN)
  message(FATAL_ERROR "ORVANE_SANITIZE and ORVANE_TSAN cannot be combined")
endif()
option(ORVANE_BUILD_TESTS "Build the tests" ON)
option(ORVANE_BUILD_BENCH "Build the benchmarks" OFF)
option(ORVANE_WARNINGS_AS_ERRORS "Fail the build on any compiler warning (the test script turns it on)" OFF)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()
# Line tables for debuggers and sanitizer reports. scripts/test builds its normal tree
# without them: the build takes a few percent less processor time.
option(ORVANE_DEBUG_INFO "Compile with line-table debug information" ON)
if(ORVANE_DEBUG_INFO)
  set(orvane_debug_flag -g1)
else()
  set(orvane_debug_flag -g0)
endif()
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 ${orvane_debug_flag} -DNDEBUG")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 ${orvane_debug_flag} -DNDEBUG")

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
# Unity builds: a target's sources compile as one translation unit, which parses the
# shared headers and compiles the templates they share once per target instead of once per
# file, so the names in the anonymous namespaces of a target's files must be distinct.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 0)

# The program folder: every binary, test programs included, and its staged data.
set(ORVANE_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ORVANE_PROGRAM_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${ORVANE_PROGRAM_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "$ORIGIN")
set(CMAKE_INSTALL_RPATH "$ORIGIN")

find_program(ORVANE_CCACHE ccache)
if(ORVANE_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ORVANE_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ORVANE_CCACHE})
endif()

add_library(orvane_policy INTERFACE)
add_library(orvane::policy ALIAS orvane_policy)
target_compile_features(orvane_policy INTERFACE cxx_std_20)
target_compile_options(orvane_policy INTERFACE -Wall -Wextra -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
target_link_options(orvane_policy INTERFACE -Wl,--as-needed)
# GCC collects its garbage only past 1 GiB: a compile keeps a little more memory and takes
# about a tenth less time.
foreach(param ggc-min-expand=100 ggc-min-heapsize=1048576)
  target_compile_options(orvane_policy INTERFACE
    $<$<OR:$<COMPILE_LANG_AND_ID:C,GNU>,$<COMPILE_LANG_AND_ID:CXX,GNU>>:--param=${param}>)
endforeach()
if(ORVANE_WARNINGS_AS_ERRORS)
  target_compile_options(orvane_policy INTERFACE -Werror)
endif()
# mold links several times faster than ld.bfd; scripts/deps installs it.
find_program(ORVANE_MOLD mold)
# Each loadable segment starts on a page of its own: mold 1.10 may otherwise put a program's
# zero-sized TLS image, the start of its read-only-after-relocation range, just before the
# page of the writable segment, and the loader then fails to protect that range ("cannot
# apply additional memory protection after relocation").
if(ORVANE_MOLD)
  target_link_options(orvane_policy INTERFACE -fuse-ld=mold -Wl,-z,separate-loadable-segments)
endif()
if(ORVANE_SANITIZE)
  target_compile_options(orvane_policy INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(orvane_policy INTERFACE -fsanitize=address,undefined)
  # Clang links its runtime into programs only; shared libraries built with --no-undefined
  # take the runtime's shared form, found beside the compiler.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE orvane_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(orvane_asan_dir ${orvane_asan_runtime} DIRECTORY)
    target_link_options(orvane_policy INTERFACE -shared-libasan -Wl,-rpath,${orvane_asan_dir})
  endif()
endif()
# Every library reports coverage to the fuzzer; only fuzz programs link its main.
if(ORVANE_FUZZ)
  target_compile_options(orvane_policy INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(ORVANE_TSAN)
  target_compile_options(orvane_policy INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(orvane_policy INTERFACE -fsanitize=thread)
endif()

# Copies files of the source tree into the program folder, again whenever one changes;
# the target depends on the copies.
function(orvane_stage_data target)
  set(staged)
  foreach(item IN LISTS ARGN)
    get_filename_component(name ${item} NAME)
    set(copy ${ORVANE_PROGRAM_DIR}/${name})
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/${item} ${copy}
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${item}
      VERBATIM)
    list(APPEND staged ${copy})
  endforeach()
  add_custom_target(${target}_staged DEPENDS ${staged})
  add_dependencies(${target} ${target}_staged)
endfunction()
