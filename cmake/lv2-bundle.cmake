# The LV2 bundle, built into build/<flavour>/OrvaneEQ.lv2/:
#   OrvaneEQ.so   the plug-in's and the UI's descriptors over the same core as the VST 2 build
#   *.ttl         written by orvaneeq-lv2-turtle from the parameter and preset tables
pkg_check_modules(LV2 REQUIRED IMPORTED_TARGET GLOBAL lv2)
set(ORVANE_LV2_BUNDLE ${CMAKE_BINARY_DIR}/OrvaneEQ.lv2)

# The tables the Turtle is made from, shared by the generator and the LV2 tests.
add_library(orvane_lv2_tables STATIC src/plugin/factory_preset_table.cpp src/plugin/preset_settings.cpp
  src/lv2/lv2_turtle.cpp)
target_include_directories(orvane_lv2_tables PUBLIC src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(orvane_lv2_tables PUBLIC orvane_text)
target_compile_options(orvane_lv2_tables PRIVATE -ffp-contract=off)

add_executable(orvaneeq-lv2-turtle src/lv2/lv2_turtle_main.cpp)
target_link_libraries(orvaneeq-lv2-turtle PRIVATE orvane_lv2_tables)
set_target_properties(orvaneeq-lv2-turtle PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

set(ORVANE_LV2_TURTLE ${ORVANE_LV2_BUNDLE}/manifest.ttl ${ORVANE_LV2_BUNDLE}/OrvaneEQ.ttl
  ${ORVANE_LV2_BUNDLE}/presets.ttl)
add_custom_command(OUTPUT ${ORVANE_LV2_TURTLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_LV2_BUNDLE}
  COMMAND orvaneeq-lv2-turtle ${ORVANE_LV2_BUNDLE}
  DEPENDS orvaneeq-lv2-turtle
  COMMENT "Writing the Turtle of OrvaneEQ.lv2")
add_custom_target(orvaneeq-lv2-turtle-files ALL DEPENDS ${ORVANE_LV2_TURTLE})

# The binary's sources; the UI adds its own to this list.
set(ORVANE_LV2_SOURCES
  src/lv2/lv2_plugin.cpp
  src/lv2/lv2_state.cpp
  src/lv2/lv2_ui.cpp
)
add_library(OrvaneEQ_lv2 MODULE ${ORVANE_LV2_SOURCES} src/platform/posix/drawing_library_pin.cpp
  src/platform/runtime_release.cpp)
target_link_libraries(OrvaneEQ_lv2 PRIVATE orvane_core PkgConfig::LV2)
target_compile_options(OrvaneEQ_lv2 PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
target_link_options(OrvaneEQ_lv2 PRIVATE -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/src/lv2/OrvaneEQ_lv2.map
  -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL -Wl,--no-undefined)
set_target_properties(OrvaneEQ_lv2 PROPERTIES PREFIX "" OUTPUT_NAME OrvaneEQ
  LIBRARY_OUTPUT_DIRECTORY ${ORVANE_LV2_BUNDLE})
add_dependencies(OrvaneEQ_lv2 orvaneeq-lv2-turtle-files)
