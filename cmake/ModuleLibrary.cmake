# A module library (lib<name>.so) in the program folder, loaded by the host by absolute
# path: made of one source (its CreateObject) over the module's units, exporting only
# CreateObject, every reference resolved at link time.
#   orvane_add_module_library(NAME SOURCE unit...)
function(orvane_add_module_library name source)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(WRITE ${map} "{\n  global:\n    CreateObject;\n  local: *;\n};\n")
  add_library(${name} SHARED ${source})
  target_link_libraries(${name} PRIVATE orvane::policy ${ARGN} plat::headers -Wl,--no-undefined)
  target_link_options(${name} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ORVANE_PROGRAM_DIR})
  add_dependencies(${name} skin_data)
endfunction()
