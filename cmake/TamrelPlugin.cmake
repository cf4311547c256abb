# Build helpers shared by every deliverable and by the tests.
#
# The engine sources (math, host services, GL base) are compiled into every
# plug-in, each time inside Tamrel::<Effect>::, so they are globbed here once
# and handed to each target as sources rather than linked as a library.

set(TAMREL_SHARED_DIR ${CMAKE_SOURCE_DIR}/Plugins/Shared)
file(GLOB TAMREL_ENGINE_SOURCES CONFIGURE_DEPENDS
  ${TAMREL_SHARED_DIR}/Math/*.cpp
  ${TAMREL_SHARED_DIR}/Helper/*.cpp
  ${TAMREL_SHARED_DIR}/GL/*.cpp)

# Settings every target that compiles engine sources needs.
function(tamrel_engine_settings target effect)
  target_compile_definitions(${target} PRIVATE TAMREL_EFFECT=${effect})
  target_include_directories(${target} PRIVATE ${TAMREL_SHARED_DIR})
  target_link_libraries(${target} PRIVATE tamrel_platform glbinding::glbinding)
endfunction()

# tamrel_add_plugin(<Deliverable> EFFECT <Namespace>
#                   SOURCES <own sources...>
#                   [SHARED <paths below Plugins/Shared, e.g. Renderers/GaussianBlurRender.cpp>]
#                   [DEFINITIONS <compile definitions>]
#                   [OUTPUT_DIR <folder, default: the plug-in folder>]
#                   [DESCRIPTION <resource description file>])
#
# Produces <Deliverable>.so in the plug-in folder, exporting only
# EntryPointFunc, with its resource description copied beside it.
function(tamrel_add_plugin name)
  cmake_parse_arguments(P "" "EFFECT;DESCRIPTION;OUTPUT_DIR" "SOURCES;SHARED;DEFINITIONS" ${ARGN})
  if(NOT P_OUTPUT_DIR)
    set(P_OUTPUT_DIR ${TAMREL_PLUGIN_DIR})
  endif()
  if(NOT P_EFFECT)
    message(FATAL_ERROR "tamrel_add_plugin(${name}): EFFECT is required")
  endif()
  set(shared_extra)
  foreach(s IN LISTS P_SHARED)
    list(APPEND shared_extra ${TAMREL_SHARED_DIR}/${s})
  endforeach()
  add_library(${name} MODULE ${P_SOURCES} ${shared_extra} ${TAMREL_ENGINE_SOURCES})
  tamrel_engine_settings(${name} ${P_EFFECT})
  if(P_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${P_DEFINITIONS})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Sources)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # The version script hides what visibility attributes cannot: template
  # instantiations of the standard library that carry default visibility.
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/plugin-exports.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/plugin-exports.map)
  if(NOT P_DESCRIPTION)
    set(P_DESCRIPTION ${CMAKE_CURRENT_SOURCE_DIR}/${name}.desc)
  endif()
  configure_file(${P_DESCRIPTION} ${P_OUTPUT_DIR}/${name}.desc COPYONLY)
  set_property(GLOBAL APPEND PROPERTY TAMREL_PLUGINS ${name})
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/TamrelPanel.cmake)
