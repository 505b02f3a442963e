# add_kiv_plugin(<name> SOURCES <files>... RC <file.rc> [TEST] [LIBRARIES <targets>...])
#
# Makes one plug-in module, <name>.fxt:
# - Windows: a DLL linked statically (no runtime DLL beside it), exporting exactly the six entry points
#   (KIV_ENTRY_POINTS, through the .def file made here), with its compiled resources in its resource
#   section.
# - Linux: a loadable module for the stand-in host, built with hidden visibility; it exports the six entry
#   points and KivStandinModule (its DllMain and its compiled resources, embedded as bytes).
# Every module joins the global list KIV_PLUGIN_TARGETS, which the tests and scripts go through; TEST marks
# a module that only the tests use (it is not delivered).
#
# Both builds compile a module's .rc with mingw-w64's windres, whose C preprocessor finds included files
# from the top of the tree ("platform/winres.h", "resources/kivlib.rc") and beside the .rc, and Windows'
# resource headers among its own. Windows: CMake's RC language (the toolchain file names windres) compiles
# it into an object of the DLL. Linux: `windres -O res` writes the .res, which kivrc checks (it reads, and
# every string and dialog exists in every language) and writes into a C++ source. Either step runs again
# only when the .rc or a file it includes changes.

# The six entry points that every module exports, and nothing else.
set(KIV_ENTRY_POINTS FinaleExtensionVersion FinaleExtensionInit FinaleExtensionEnumerate_UTF16
    FinaleExtensionInvoke FinaleExtensionGetMenuStatus FinaleExtensionTerminate)

set(KIV_RC_DEPFILE_FLAGS --preprocessor-arg=-MD --preprocessor-arg=-MF --preprocessor-arg=<DEP_FILE>
                         --preprocessor-arg=-MT --preprocessor-arg=<OBJECT>)
if(KIV_WINDOWS)
  enable_language(RC)
  list(JOIN KIV_RC_DEPFILE_FLAGS " " CMAKE_DEPFILE_FLAGS_RC)
else()
  # Linux: the version script that exports the entry points and the stand-in's module record only.
  list(JOIN KIV_ENTRY_POINTS ";\n    " symbols)
  set(KIV_PLUGIN_MAP ${CMAKE_BINARY_DIR}/kivplugin.map)
  file(CONFIGURE OUTPUT ${KIV_PLUGIN_MAP}
       CONTENT "{\n  global:\n    ${symbols};\n    KivStandinModule;\n  local:\n    *;\n};\n" @ONLY)
  set(CMAKE_CXX_VISIBILITY_PRESET hidden)
  set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
  # Keep modules unloadable: no STB_GNU_UNIQUE symbols (g++ makes them; clang doesn't, and lacks the flag).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
  endif()
  find_program(KIV_WINDRES x86_64-w64-mingw32-windres REQUIRED)
endif()

# Linux: <rc> -> <res>, compiled by windres.
function(kiv_compile_resources rc res)
  get_filename_component(rc_abs ${rc} ABSOLUTE)
  string(REPLACE "<DEP_FILE>" "${res}.d" depfile_flags "${KIV_RC_DEPFILE_FLAGS}")
  string(REPLACE "<OBJECT>" "${res}" depfile_flags "${depfile_flags}")
  add_custom_command(
    OUTPUT ${res}
    COMMAND ${KIV_WINDRES} -O res -I${CMAKE_SOURCE_DIR} ${depfile_flags} ${rc_abs} ${res}
    DEPENDS ${rc_abs}
    DEPFILE ${res}.d
    COMMENT "Compiling the resources of ${rc}"
    VERBATIM)
endfunction()

# Linux: <rc> -> <name>.res -> <out_cpp> that defines kKivModuleResources.
function(kiv_embed_resources rc out_cpp)
  get_filename_component(rc_name ${rc} NAME_WE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${rc_name}.res)
  kiv_compile_resources(${rc} ${res})
  add_custom_command(
    OUTPUT ${out_cpp}
    COMMAND kivrc embed ${res} ${out_cpp}
    DEPENDS ${res} kivrc
    COMMENT "Checking and embedding the resources of ${rc_name}.rc"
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
  # A plug-in's parts (its sources but its entry points) are compiled once, as the objects <name>_parts: the
  # module links them, and so do the fuzz targets of the plug-in's parts (tests/fuzz), which give the
  # library's side of the entry points themselves.
  set(entries ${ARG_SOURCES})
  list(FILTER entries INCLUDE REGEX "EntryPoints\\.cpp$")
  set(parts ${ARG_SOURCES})
  list(FILTER parts EXCLUDE REGEX "EntryPoints\\.cpp$")
  if(entries AND parts)
    add_library(${name}_parts OBJECT ${parts})
    target_link_libraries(${name}_parts PUBLIC kivlib ${ARG_LIBRARIES})
    add_library(${name} MODULE ${entries} $<TARGET_OBJECTS:${name}_parts> $<TARGET_OBJECTS:kiventry>)
  else()
    add_library(${name} MODULE ${ARG_SOURCES} $<TARGET_OBJECTS:kiventry>)
  endif()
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
    target_link_options(${name} PRIVATE -Wl,--version-script=${KIV_PLUGIN_MAP})
    # The fuzz build's modules take the sanitizers' and the fuzzer's runtime from the program that loads
    # them (clang links it into programs only).
    if(NOT KIV_FUZZ)
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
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
