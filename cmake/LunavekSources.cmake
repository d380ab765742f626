include("${CMAKE_CURRENT_LIST_DIR}/LunavekLayerMap.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/LunavekLayerCheck.cmake")

# One library per folder of src_root, in the order of LUNAVEK_LAYERS, each
# linking only the folders it may use. Every folder gathers its own files, so
# adding a file needs no edit here; a folder without sources yet is an
# interface library until its first .cpp arrives.
#
# A library sees the headers of a folder only through that folder's include
# root, build/layers/<name>/<folder> (a link to src/<folder>), which reaches
# just the libraries that link it: "#include \"shell/ContentView.h\"" in
# model/ finds no such file.
function(lunavek_add_layers src_root)
  lunavek_read_layers(_l)
  foreach(_folder IN LISTS _l_FOLDERS)
    string(REPLACE "/" "_" _name "${_folder}")
    set(_target lunavek_${_name})
    set(_root "${CMAKE_BINARY_DIR}/layers/${_name}")
    get_filename_component(_parent "${_root}/${_folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${_parent}")
    file(REMOVE "${_root}/${_folder}")
    file(CREATE_LINK "${src_root}/${_folder}" "${_root}/${_folder}" SYMBOLIC)

    file(GLOB _files CONFIGURE_DEPENDS "${src_root}/${_folder}/*.cpp" "${src_root}/${_folder}/*.h")
    set(_deps)
    foreach(_dep IN LISTS _l_DEPS_${_folder})
      string(REPLACE "/" "_" _dep_name "${_dep}")
      list(APPEND _deps lunavek_${_dep_name})
    endforeach()
    if(_folder IN_LIST LUNAVEK_LOGIC_LAYERS)
      set(_qt)
    else()
      set(_qt Qt6::Widgets Qt6::Multimedia Qt6::MultimediaWidgets)
    endif()
    list(FILTER _files INCLUDE REGEX "\\.(cpp|h)$")
    set(_cpp ${_files})
    list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
    if(_cpp)
      add_library(${_target} STATIC ${_files})
      target_include_directories(${_target} PUBLIC "${_root}")
      target_link_libraries(${_target} PUBLIC ${_deps} ${_qt} lunavek_external)
      lunavek_autogen_follows_sources(${_target})
    else()
      add_library(${_target} INTERFACE)
      target_include_directories(${_target} INTERFACE "${_root}")
      target_link_libraries(${_target} INTERFACE ${_deps} ${_qt} lunavek_external)
    endif()
  endforeach()
endfunction()

# Fails the configuration when an include breaks the layers; the test
# "layers" runs the same check.
function(lunavek_require_layers src_root)
  lunavek_check_layers("${src_root}" _faults)
  if(_faults)
    list(JOIN _faults "\n  " _text)
    message(FATAL_ERROR "Includes that break the layers:\n  ${_text}")
  endif()
endfunction()

# The files of a target come from globs, and Ninja's moc step does not notice
# a header joining the target. Remember the target's file list; when it
# changes, drop the moc step's stamp so the next build runs moc again.
function(lunavek_autogen_follows_sources target)
  get_target_property(_srcs ${target} SOURCES)
  list(SORT _srcs)
  string(REPLACE ";" "\n" _content "${_srcs}")
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(_old "")
  if(EXISTS "${_list}")
    file(READ "${_list}" _old)
  endif()
  if(NOT _old STREQUAL _content)
    file(WRITE "${_list}" "${_content}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()
