# add_kiv_plugin(<name> SOURCES <files>... RC <file.rc> [TEST] [LIBRARIES <targets>...])
#
# Makes one plug-in module, <name>.fxt:
# - Windows: a DLL linked statically (no runtime DLL beside it), exporting exactly the six entry points
#   (KIV_ENTRY_POINTS, through the .def file made here), with its .rc compiled by windres.
# - Linux: a loadable module for the stand-in host, built with hidden visibility; it exports the six entry
#   points and KivStandinModule (its DllMain and its resources, which are its .rc preprocessed and embedded
#   by the stand-in's resource tool).
# Every module joins the global list KIV_PLUGIN_TARGETS, which the tests and scripts go through; TEST marks
# a module that only the tests use (it is not delivered).

# The six entry points that every module exports, and nothing else.
set(KIV_ENTRY_POINTS FinaleExtensionVersion FinaleExtensionInit FinaleExtensionEnumerate_UTF16
    FinaleExtensionInvoke FinaleExtensionGetMenuStatus FinaleExtensionTerminate)

if(KIV_WINDOWS)
  enable_language(RC)
else()
  # Linux: the version script that exports the entry points and the stand-in's module record only.
  list(JOIN KIV_ENTRY_POINTS ";\n    " symbols)
  set(KIV_PLUGIN_MAP ${CMAKE_BINARY_DIR}/kivplugin.map)
  file(CONFIGURE OUTPUT ${KIV_PLUGIN_MAP}
       CONTENT "{\n  global:\n    ${symbols};\n    KivStandinModule;\n  local:\n    *;\n};\n" @ONLY)
  set(CMAKE_CXX_VISIBILITY_PRESET hidden)
  set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
  # Keep modules unloadable: no STB_GNU_UNIQUE symbols.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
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

# Windows: the module-definition file that exports the entry points.
function(kiv_write_def out)
  list(JOIN KIV_ENTRY_POINTS "\n    " exports)
  file(CONFIGURE OUTPUT ${out} CONTENT "EXPORTS\n    ${exports}\n" @ONLY)
endfunction()

function(add_kiv_plugin name)
  cmake_parse_arguments(ARG "TEST" "RC" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_RC)
    message(FATAL_ERROR "add_kiv_plugin(${name}): RC is required")
  endif()
  add_library(${name} MODULE ${ARG_SOURCES} $<TARGET_OBJECTS:kiventry>)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".fxt" OUTPUT_NAME ${name})
  target_link_libraries(${name} PRIVATE kivlib ${ARG_LIBRARIES})
  if(KIV_WINDOWS)
    kiv_write_def(${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    target_sources(${name} PRIVATE ${ARG_RC})
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++ -s -Wl,--exclude-all-symbols)
  else()
    kiv_embed_resources(${ARG_RC} ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform/standin_module.cpp
                                   ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
    target_link_libraries(${name} PRIVATE kivwin)
    target_link_options(${name} PRIVATE -Wl,--version-script=${KIV_PLUGIN_MAP} -Wl,--no-undefined)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${KIV_PLUGIN_MAP})
  endif()
  set_target_properties(${name} PROPERTIES KIV_TEST_MODULE ${ARG_TEST})
  set_property(GLOBAL APPEND PROPERTY KIV_PLUGIN_TARGETS ${name})
endfunction()

# Writes the build's list of modules, one a line: "<name> <path below the build tree> plugin|test". The
# scripts, the Windows checks and the test programs go through it rather than lists of their own.
function(kiv_write_module_list out)
  get_property(targets GLOBAL PROPERTY KIV_PLUGIN_TARGETS)
  set(lines "")
  foreach(target ${targets})
    kiv_module_path(${target} path)
    get_target_property(test ${target} KIV_TEST_MODULE)
    if(test)
      string(APPEND lines "${target} ${path} test\n")
    else()
      string(APPEND lines "${target} ${path} plugin\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${out} CONTENT "${lines}" @ONLY)
endfunction()

# The path of a module below the build tree (the same in both builds).
function(kiv_module_path target out)
  get_target_property(dir ${target} BINARY_DIR)
  file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${dir})
  set(${out} ${relative}/${target}.fxt PARENT_SCOPE)
endfunction()
