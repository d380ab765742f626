# cmake -DSOURCE_DIR=<folder holding the product's folders> -P CheckLayers.cmake
# Fails when an include of that tree points up or sideways.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/LunavekLayerMap.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/LunavekLayerCheck.cmake")
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Pass -DSOURCE_DIR=<src folder>")
endif()
lunavek_check_layers("${SOURCE_DIR}" _faults)
if(_faults)
  list(JOIN _faults "\n  " _text)
  message(FATAL_ERROR "Includes that break the layers:\n  ${_text}")
endif()
message(STATUS "Every include keeps to the layers")
