# The engine never links the user interface: the libraries below must not reach Qt Widgets,
# plat::ui or plat::skin through their links, directly or through any other target.
# orvane_check_engine_boundary() runs at the end of the top-level configure and stops it
# with the chain of targets that leads to the forbidden one.
#
# Entries are target names or globs over them (qs_* are the units of QuorelService); an
# entry that names no target yet is skipped, so a deliverable can be listed before it
# exists. A new engine library is added here.
set(ORVANE_ENGINE_TARGETS
  QuorelService "qs_*"
  QuorelSdk
  deltasum
  SetupResource SetupArchive SetupPackage SetupShell
  TransferKit BackupDatabase "Backup*"
  PeriphService "periph_*" LogCore
  InstallEngine InstallLaunch InstallFrame InstallUninstall InstallIntegration
  plat_base plat_text plat_fs plat_os plat_msg plat_xml plat_http)

# What the engine must not reach; Qt's widget modules by name, under any of their aliases.
set(ORVANE_UI_TARGETS "Qt*::*Widgets" plat_ui plat_skin)

# Every target defined in dir and the folders below it.
function(_orvane_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _orvane_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A list of names and globs as one regular expression.
function(_orvane_globs_regex globs out)
  list(TRANSFORM globs REPLACE "[*]" ".*")
  list(JOIN globs "|" alternatives)
  set(${out} "^(${alternatives})$" PARENT_SCOPE)
endfunction()

# The names in a target's link lists that are targets (aliases resolved) or match the
# forbidden expression. Generator expressions are taken apart and every name in any of
# their branches counts, so a conditional link is checked too. Every engine's walk meets
# the same targets: a target's names are worked out once and kept in a global property.
function(_orvane_linked_targets target forbidden out)
  string(MAKE_C_IDENTIFIER "_orvane_linked_${target}" memo)
  get_property(known GLOBAL PROPERTY ${memo} SET)
  if(known)
    get_property(linked GLOBAL PROPERTY ${memo})
    set(${out} ${linked} PARENT_SCOPE)
    return()
  endif()
  set(items "")
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND items ${direct})
    endif()
  endif()
  get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
  if(usage)
    list(APPEND items ${usage})
  endif()
  # Split at the marks of generator expressions and at single colons; "::" stays.
  string(REPLACE "::" "__scope__" words "${items}")
  string(REGEX REPLACE "[$<>,:]" ";" words "${words}")
  string(REPLACE "__scope__" "::" words "${words}")
  set(linked "")
  foreach(word IN LISTS words)
    if(TARGET "${word}")
      get_target_property(aliased ${word} ALIASED_TARGET)
      if(aliased)
        set(word ${aliased})
      endif()
      list(APPEND linked ${word})
    elseif(word MATCHES "${forbidden}")
      list(APPEND linked ${word})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES linked)
  set_property(GLOBAL PROPERTY ${memo} ${linked})
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# Walks the links from engine breadth first. out: the chain "engine -> ... -> target" to
# the first forbidden target reached, or empty.
function(_orvane_forbidden_chain engine forbidden out)
  set(queue ${engine})
  set(seen ${engine})
  string(MAKE_C_IDENTIFIER "${engine}" key)
  set(chain_${key} ${engine})
  while(queue)
    list(POP_FRONT queue node)
    string(MAKE_C_IDENTIFIER "${node}" key)
    set(chain ${chain_${key}})
    _orvane_linked_targets(${node} "${forbidden}" linked)
    foreach(next IN LISTS linked)
      if(next IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${next})
      if(next MATCHES "${forbidden}")
        set(${out} "${chain} -> ${next}" PARENT_SCOPE)
        return()
      endif()
      string(MAKE_C_IDENTIFIER "${next}" key)
      set(chain_${key} "${chain} -> ${next}")
      if(TARGET ${next})
        list(APPEND queue ${next})
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# True when the chain passes through one of the engines after its first target.
function(_orvane_through_engine chain engines out)
  string(REPLACE " -> " ";" hops "${chain}")
  list(POP_FRONT hops)
  set(${out} FALSE PARENT_SCOPE)
  foreach(hop IN LISTS hops)
    if(hop IN_LIST engines)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

function(orvane_check_engine_boundary)
  _orvane_targets_below(${CMAKE_SOURCE_DIR} engines)
  _orvane_globs_regex("${ORVANE_ENGINE_TARGETS}" engine_regex)
  list(FILTER engines INCLUDE REGEX "${engine_regex}")
  _orvane_globs_regex("${ORVANE_UI_TARGETS}" forbidden)
  set(errors "")
  foreach(engine IN LISTS engines)
    _orvane_forbidden_chain(${engine} "${forbidden}" chain)
    if(chain)
      # A chain through another engine library is reported at that library.
      _orvane_through_engine("${chain}" "${engines}" through)
      if(NOT through)
        string(APPEND errors "\n  ${chain}")
      endif()
    endif()
  endforeach()
  if(errors)
    message(FATAL_ERROR "Engine libraries must not link Qt Widgets, plat::ui or plat::skin, "
                        "directly or through another target (cmake/EngineBoundary.cmake):${errors}")
  endif()
endfunction()
