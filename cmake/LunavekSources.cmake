# Every source folder gathers its own files, so adding a file needs no edit
# here. A file that includes a QtWidgets header (written <QtWidgets/...>)
# belongs to the widget library; everything else is logic.
function(lunavek_collect_sources folder out_core out_gui)
  file(GLOB _files CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
  set(_core)
  set(_gui)
  foreach(_f IN LISTS _files)
    file(STRINGS "${_f}" _widget_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<QtWidgets/")
    if(_widget_includes)
      list(APPEND _gui "${_f}")
    else()
      list(APPEND _core "${_f}")
    endif()
  endforeach()
  set(${out_core} "${_core}" PARENT_SCOPE)
  set(${out_gui} "${_gui}" PARENT_SCOPE)
endfunction()

# Adds the files of one subsystem folder to lunavek_core and lunavek_gui.
function(lunavek_subsystem folder)
  lunavek_collect_sources("${folder}" _core _gui)
  if(_core)
    target_sources(lunavek_core PRIVATE ${_core})
  endif()
  if(_gui)
    target_sources(lunavek_gui PRIVATE ${_gui})
  endif()
endfunction()

# The files of a target come from globs, and Ninja's moc step does not notice
# a header joining the target. Keep a list of the target's files that changes
# only when the list does, and make the moc step depend on it.
function(lunavek_autogen_follows_sources target)
  get_target_property(_srcs ${target} SOURCES)
  list(SORT _srcs)
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  string(REPLACE ";" "\n" _content "${_srcs}")
  file(CONFIGURE OUTPUT "${_list}" CONTENT "${_content}\n" @ONLY)
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS "${_list}")
endfunction()
