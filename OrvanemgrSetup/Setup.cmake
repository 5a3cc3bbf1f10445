# The setup, build/bin/OrvanemgrSetup: MakeSetup.cmake installs the client's tree
# (ClientTree.cmake) into build/setup/client, packs it into the package OrvanemgrSetup1,
# gathers what the installer needs beside it in build/setup/installer and appends that to
# the bootstrapper. The script's inputs are kept in build/setup/inputs.cmake, so a test can
# make another setup of this build (another version, another place) with
#   cmake -C build/setup/inputs.cmake -DSETUP_VERSION=V -DSETUP_DIR=D -DOUT=F -P MakeSetup.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ClientTree.cmake)

if(NOT TARGET OrvanemgrInstall)
  return()
endif()

set(ORVANE_SETUP_DIR ${CMAKE_BINARY_DIR}/setup)
set(ORVANE_SETUP_PROGRAM ${ORVANE_PROGRAM_DIR}/OrvanemgrSetup)
set(ORVANE_SETUP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/MakeSetup.cmake)
file(GENERATE OUTPUT ${ORVANE_SETUP_DIR}/inputs.cmake CONTENT
"set(BUILD_DIR \"${CMAKE_BINARY_DIR}\" CACHE PATH \"\")
set(PROGRAM_DIR \"${ORVANE_PROGRAM_DIR}\" CACHE PATH \"\")
set(PACK \"$<TARGET_FILE:setup-pack>\" CACHE PATH \"\")
set(SHELL_PROGRAM \"$<TARGET_FILE:OrvanemgrSetupShell>\" CACHE PATH \"\")
set(PACKAGE_PROGRAM \"$<TARGET_FILE:OrvanemgrSetupPackage>\" CACHE PATH \"\")
set(INSTALLER_PROGRAM \"$<TARGET_FILE:OrvanemgrInstall>\" CACHE PATH \"\")
set(STRIP \"${CMAKE_STRIP}\" CACHE PATH \"\")
")

add_custom_command(OUTPUT ${ORVANE_SETUP_PROGRAM}
  COMMAND ${CMAKE_COMMAND} -C ${ORVANE_SETUP_DIR}/inputs.cmake -DSETUP_DIR=${ORVANE_SETUP_DIR}
          -DOUT=${ORVANE_SETUP_PROGRAM} -P ${ORVANE_SETUP_SCRIPT}
  DEPENDS ${ORVANE_CLIENT_TARGETS} setup-pack OrvanemgrSetupShell OrvanemgrSetupPackage OrvanemgrInstall
          ${ORVANE_SETUP_SCRIPT} ${CMAKE_CURRENT_LIST_DIR}/ClientTree.cmake
  COMMENT "Assembling the setup OrvanemgrSetup"
  VERBATIM)
add_custom_target(setup ALL DEPENDS ${ORVANE_SETUP_PROGRAM})
add_dependencies(setup ${ORVANE_CLIENT_STAGING})
