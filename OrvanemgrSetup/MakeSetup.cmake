# Assembles the setup (see Setup.cmake). Inputs: BUILD_DIR, PROGRAM_DIR, PACK, SHELL_PROGRAM,
# PACKAGE_PROGRAM, INSTALLER_PROGRAM, STRIP (inputs.cmake), SETUP_DIR (a work folder, emptied),
# OUT (the setup to write) and optionally SETUP_VERSION, which replaces the client's version
# ("Version" of sdkconfig.ini's section SDK) in the packed tree.
foreach(input BUILD_DIR PROGRAM_DIR PACK SHELL_PROGRAM PACKAGE_PROGRAM INSTALLER_PROGRAM SETUP_DIR OUT)
  if(NOT ${input})
    message(FATAL_ERROR "MakeSetup.cmake needs ${input}")
  endif()
endforeach()

# Runs a command; its output is shown only when it fails.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
endfunction()

set(client ${SETUP_DIR}/client)
set(installer ${SETUP_DIR}/installer)
file(REMOVE_RECURSE ${client} ${installer} ${SETUP_DIR}/programs)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${client} --component client --strip)

# Every library the installed programs need is inside the tree or a system library.
file(GLOB installed_programs ${client}/Orvanemgr ${client}/orvanemgr-*)
file(GLOB installed_libraries ${client}/*.so)
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${installed_programs}
  LIBRARIES ${installed_libraries}
  RESOLVED_DEPENDENCIES_VAR found
  UNRESOLVED_DEPENDENCIES_VAR missing
  DIRECTORIES ${client})
list(FILTER found INCLUDE REGEX "^${PROGRAM_DIR}/")
if(missing OR found)
  message(FATAL_ERROR "the installed client misses libraries: ${missing} ${found}")
endif()

# The client's version, raised when asked.
file(READ ${client}/sdkconfig.ini sdk_config)
if(SETUP_VERSION)
  string(REGEX REPLACE "\nVersion=[^\n]*" "\nVersion=${SETUP_VERSION}" sdk_config "${sdk_config}")
  file(WRITE ${client}/sdkconfig.ini "${sdk_config}")
endif()
if(NOT sdk_config MATCHES "\nVersion=([^\r\n]*)")
  message(FATAL_ERROR "no Version in ${client}/sdkconfig.ini")
endif()
set(version ${CMAKE_MATCH_1})

# What the installer needs beside it: its libraries and the package's, its skin, the
# version ini and the package.
file(MAKE_DIRECTORY ${installer})
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${INSTALLER_PROGRAM} ${PACKAGE_PROGRAM}
  RESOLVED_DEPENDENCIES_VAR libraries
  DIRECTORIES ${PROGRAM_DIR}
  POST_INCLUDE_REGEXES "^${PROGRAM_DIR}/"
  POST_EXCLUDE_REGEXES ".*")
file(COPY ${INSTALLER_PROGRAM} ${libraries} DESTINATION ${installer})
file(COPY ${PACKAGE_PROGRAM} ${SHELL_PROGRAM} DESTINATION ${SETUP_DIR}/programs)
get_filename_component(package_name ${PACKAGE_PROGRAM} NAME)
get_filename_component(shell_name ${SHELL_PROGRAM} NAME)
if(STRIP)
  file(GLOB installer_binaries ${installer}/*.so ${installer}/OrvanemgrInstall ${SETUP_DIR}/programs/*)
  run(${STRIP} ${installer_binaries})
endif()
file(COPY ${PROGRAM_DIR}/InstallSkin DESTINATION ${installer})
file(WRITE ${installer}/SETUP_CONFIG_INI "[Setup]\nVersion=${version}\n")
run(${PACK} package ${SETUP_DIR}/programs/${package_name} ${client} ${installer}/OrvanemgrSetup1)
run(${PACK} bootstrap ${SETUP_DIR}/programs/${shell_name} ${installer} ${OUT})
message(STATUS "OrvanemgrSetup ${version}: ${OUT}")
