# Build settings of the effect-controls logo panel: the link text (also the
# panel parameter's name), the web address a click opens and the logo mark.
# They are written into a generated header that only the panel sources
# include, so changing them rebuilds only those.

set(TAMREL_LINK_TEXT "fx.example" CACHE STRING
  "Link text of the logo panel: exactly 10 characters, also the panel parameter's name")
set(TAMREL_LINK_ADDRESS "https://fx.example/tamrel/" CACHE STRING
  "Web address opened when the logo panel is clicked")
set(TAMREL_LOGO_MARK_FILE "${CMAKE_SOURCE_DIR}/Plugins/Shared/Panel/DefaultLogoMark.inc" CACHE FILEPATH
  "Logo mark of the panel: ten closed sub-paths (see Plugins/Shared/Panel/DefaultLogoMark.inc)")

# Quotes and backslashes would end or change the C++ string literals.
foreach(setting TAMREL_LINK_TEXT TAMREL_LINK_ADDRESS TAMREL_LOGO_MARK_FILE)
  if("${${setting}}" MATCHES "[\"\\\\]" OR "${${setting}}" MATCHES "[\n\r]")
    message(FATAL_ERROR "${setting} must not contain quotes, backslashes or line breaks")
  endif()
endforeach()

# The parameter name holds 31 bytes; the character count of non-ASCII text
# is checked by the compiler.
string(LENGTH "${TAMREL_LINK_TEXT}" link_text_bytes)
if(link_text_bytes GREATER 31)
  message(FATAL_ERROR "TAMREL_LINK_TEXT is ${link_text_bytes} bytes long; a parameter name holds 31")
endif()
if("${TAMREL_LINK_TEXT}" MATCHES "^[ -~]*$" AND NOT link_text_bytes EQUAL 10)
  message(FATAL_ERROR "TAMREL_LINK_TEXT must be exactly 10 characters, \"${TAMREL_LINK_TEXT}\" has ${link_text_bytes}")
endif()
if(NOT "${TAMREL_LINK_ADDRESS}" MATCHES "^https?://[^ \t]+$")
  message(FATAL_ERROR "TAMREL_LINK_ADDRESS must be an http:// or https:// address without blanks")
endif()
if(NOT EXISTS "${TAMREL_LOGO_MARK_FILE}")
  message(FATAL_ERROR "TAMREL_LOGO_MARK_FILE ${TAMREL_LOGO_MARK_FILE} does not exist")
endif()

set(TAMREL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/TamrelPanelSettings.h.in
  ${TAMREL_GENERATED_DIR}/TamrelPanelSettings.h @ONLY)
include_directories(${TAMREL_GENERATED_DIR})

# The panel's sources below Plugins/Shared, for the SHARED list of
# tamrel_add_plugin() and tamrel_add_gtest().
set(TAMREL_PANEL_SOURCES
  Panel/DrawbotBrush.cpp
  Panel/DrawbotFont.cpp
  Panel/DrawbotObject.cpp
  Panel/DrawbotPath.cpp
  Panel/DrawbotSuitesScope.cpp
  Panel/DrawbotSupplier.cpp
  Panel/DrawbotSurface.cpp
  Panel/EffectPainterStyle.cpp
  Panel/LogoMark.cpp
  Panel/SorrelLogoPainter.cpp
  Panel/SorrelPaintHelper.cpp)
