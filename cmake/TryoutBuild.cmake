# The try-out tree of scripts/run (ORVANE_TRYOUT_BUILD): built once from a fresh clone and
# never tested, so it trades code speed for compile time. -O1 instead of -O2, and one
# precompiled header of the standard library headers most files include, made once and read
# by every library's compile instead of parsing them again. The tested trees keep -O2 and no
# such header.
option(ORVANE_TRYOUT_BUILD "Compile for a quick first build: -O1 and a shared precompiled standard header" OFF)
if(ORVANE_TRYOUT_BUILD)
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 ${orvane_debug_flag} -DNDEBUG")
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 ${orvane_debug_flag} -DNDEBUG")
  # At -O1 GCC 12 reports out-of-bounds copies in std::string's inlined code that cannot
  # happen (false alarms of its flow analysis); the tested trees, at -O2, do not meet them.
  target_compile_options(orvane_policy INTERFACE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-array-bounds -Wno-stringop-overflow>)
endif()

# After every folder: the libraries take the shared header. Programs compile with -fPIE,
# which a header made with -fPIC does not serve, and a target with its own header keeps it.
function(orvane_share_tryout_header)
  if(NOT ORVANE_TRYOUT_BUILD)
    return()
  endif()
  add_library(orvane_tryout_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/TryoutPch.cpp)
  target_link_libraries(orvane_tryout_pch PRIVATE orvane::policy)
  set_target_properties(orvane_tryout_pch PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  target_precompile_headers(orvane_tryout_pch PRIVATE
    <algorithm> <array> <atomic> <cerrno> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <cwchar>
    <deque> <functional> <map> <memory> <mutex> <optional> <set> <span> <string> <string_view> <unordered_map>
    <utility> <vector>)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$" OR target STREQUAL "orvane_tryout_pch")
        continue()
      endif()
      get_target_property(own ${target} PRECOMPILE_HEADERS)
      get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
      if(own OR reused OR NOT sources)
        continue()
      endif()
      target_precompile_headers(${target} REUSE_FROM orvane_tryout_pch)
    endforeach()
  endwhile()
endfunction()
