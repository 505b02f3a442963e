# add_kiv_plugin(<name> SOURCES <files>... RC <file.rc> DEF <file.def> [LIBRARIES <targets>...])
#
# Makes one plug-in deliverable, <name>.fxt:
# - Windows: a DLL linked statically (no runtime DLL beside it), exporting exactly what its .def lists (the
#   six entry points), with its compiled resources in its resource section.
# - Linux: a loadable module for the stand-in host, built with hidden visibility; it exports the six entry
#   points and KivStandinModule (its DllMain and its compiled resources, embedded as bytes).
#
# Both builds compile a module's .rc with mingw-w64's windres, whose C preprocessor finds included files
# from the top of the tree ("platform/winres.h", "resources/kivlib.rc") and beside the .rc, and Windows'
# resource headers among its own. Windows: CMake's RC language (the toolchain file names windres) compiles
# it into an object of the DLL. Linux: `windres -O res` writes the .res, which kivrc checks (it reads, and
# every string and dialog exists in every language) and writes into a C++ source. Either step runs again
# only when the .rc or a file it includes changes.

set(KIV_RC_DEPFILE_FLAGS --preprocessor-arg=-MD --preprocessor-arg=-MF --preprocessor-arg=<DEP_FILE>
                         --preprocessor-arg=-MT --preprocessor-arg=<OBJECT>)
if(KIV_WINDOWS)
  enable_language(RC)
  list(JOIN KIV_RC_DEPFILE_FLAGS " " CMAKE_DEPFILE_FLAGS_RC)
else()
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
