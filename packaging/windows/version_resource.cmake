# monitor_add_version_resource(<target> <description>): the lamp icon and a version resource
# (product "ЛОРН", the project's version, the description) compiled into a Windows executable.
set(MONITOR_PUBLISHER "LORN monitor maintainers")
function(monitor_add_version_resource target description)
  set(MONITOR_RC_NAME ${target})
  set(MONITOR_RC_DESCRIPTION ${description})
  set(MONITOR_RC_ICON ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lorn.ico)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES OBJECT_DEPENDS ${MONITOR_RC_ICON})
endfunction()
