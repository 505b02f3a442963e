# add_kiv_plugin(<name> SOURCES <files>... RC <file.rc> DEF <file.def> [LIBRARIES <targets>...])
#
# Makes one plug-in deliverable, <name>.fxt:
# - Windows: a DLL linked statically (no runtime DLL beside it), exporting exactly what its .def lists (the
#   six entry points), with its .rc compiled by windres.
# - Linux: a loadable module for the stand-in host, built with hidden visibility; it exports the six entry
#   points and KivStandinModule (its DllMain and its resources, which are its .rc preprocessed and embedded
#   by the stand-in's resource tool).

if(KIV_WINDOWS)
  enable_language(RC)
else()
  set(CMAKE_CXX_VISIBILITY_PRESET hidden)
  set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
  # Keep modules unloadable: no STB_GNU_UNIQUE symbols (g++ makes them; clang doesn't, and lacks the flag).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
  endif()
endif()

# Linux: <rc> -> preprocessed text -> <out_cpp> that defines kKivModuleResources.
function(kiv_embed_resources rc out_cpp)
  get_filename_component(rc_abs ${rc} ABSOLUTE)
  get_filename_component(rc_name ${rc} NAME_WE)
  set(pre ${CMAKE_CURRENT_BINARY_DIR}/${rc_name}.rc.i)
  add_custom_command(
    OUTPUT ${pre}
    COMMAND ${CMAKE_C_COMPILER} -E -xc -DRC_INVOKED -I${CMAKE_SOURCE_DIR} -I${CMAKE_CURRENT_SOURCE_DIR}
            -MD -MF ${pre}.d -MT ${pre} ${rc_abs} -o ${pre}
    DEPENDS ${rc_abs}
    DEPFILE ${pre}.d
    COMMENT "Preprocessing ${rc_name}.rc"
    VERBATIM)
  add_custom_command(
    OUTPUT ${out_cpp}
    COMMAND kivrc embed ${pre} ${out_cpp}
    DEPENDS ${pre} kivrc
    COMMENT "Embedding the resources of ${rc_name}.rc"
    VERBATIM)
endfunction()

function(add_kiv_plugin name)
  cmake_parse_arguments(ARG "" "RC;DEF" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_RC OR NOT ARG_DEF)
    message(FATAL_ERROR "add_kiv_plugin(${name}): RC and DEF are required")
  endif()
  add_library(${name} MODULE ${ARG_SOURCES} $<TARGET_OBJECTS:kiventry>)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".fxt" OUTPUT_NAME ${name})
  target_link_libraries(${name} PRIVATE kivlib ${ARG_LIBRARIES})
  if(KIV_WINDOWS)
    target_sources(${name} PRIVATE ${ARG_RC} ${ARG_DEF})
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++ -s -Wl,--exclude-all-symbols)
  else()
    kiv_embed_resources(${ARG_RC} ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform/standin_module.cpp
                                   ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
    target_link_libraries(${name} PRIVATE kivwin)
    target_link_options(${name} PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/kivplugin.map
                        -Wl,--no-undefined)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/kivplugin.map)
  endif()
  set_property(GLOBAL APPEND PROPERTY KIV_PLUGIN_TARGETS ${name})
endfunction()
