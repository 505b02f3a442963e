# Checks the include order of the library and the plug-ins (run with cmake -P):
#   -DSOURCE_DIR=<the tree to check>  -DFAMILIES=<the library's families, bottom to top, comma-separated>
#
# A file of library/<family>/ includes headers of its own family and of the families below it, and besides
# them only platform/ and resources/: never a family above its own, a plug-in, the stand-in or the tests. A
# plug-in's file includes the library, platform/, resources/ and its own folder. Every include is written
# from the top of the tree ("library/enigma/KivDoc.h"). Prints every include that breaks the order.

string(REPLACE "," ";" families "${FAMILIES}")
set(include_line "^[ \t]*#[ \t]*include[ \t]*\"")
set(violations "")
set(checked 0)

file(GLOB_RECURSE library_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/library/*.h ${SOURCE_DIR}/library/*.cpp)
foreach(file ${library_files})
  math(EXPR checked "${checked} + 1")
  string(REGEX MATCH "^library/([^/]+)/" in_folder "${file}")
  set(family "${CMAKE_MATCH_1}")
  list(FIND families "${family}" rank)
  if(NOT in_folder OR rank EQUAL -1)
    string(APPEND violations "\n  ${file}: not in a family of the library")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "${include_line}")
  foreach(line ${lines})
    string(REGEX REPLACE "${include_line}([^\"]*)\".*$" "\\1" included "${line}")
    if(included MATCHES "^library/([^/]+)/")
      list(FIND families "${CMAKE_MATCH_1}" included_rank)
      if(included_rank EQUAL -1)
        string(APPEND violations "\n  ${file} includes ${included}: ${CMAKE_MATCH_1} is not a family")
      elseif(included_rank GREATER rank)
        string(APPEND violations "\n  ${file} includes ${included}: ${CMAKE_MATCH_1} is above ${family}")
      endif()
    elseif(NOT included MATCHES "^(platform|resources)/")
      string(APPEND violations
             "\n  ${file} includes ${included}: the library includes only library/, platform/ and resources/")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE plugin_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/plugins/*.h ${SOURCE_DIR}/plugins/*.cpp)
foreach(file ${plugin_files})
  math(EXPR checked "${checked} + 1")
  string(REGEX MATCH "^plugins/[^/]+/" own_folder "${file}")
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "${include_line}")
  foreach(line ${lines})
    string(REGEX REPLACE "${include_line}([^\"]*)\".*$" "\\1" included "${line}")
    string(FIND "${included}" "${own_folder}" at)
    if(NOT included MATCHES "^(library|platform|resources)/" AND NOT (own_folder AND at EQUAL 0))
      string(APPEND violations "\n  ${file} includes ${included}: a plug-in includes only library/, "
             "platform/, resources/ and its own folder")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes out of the order ${FAMILIES}:${violations}")
endif()
message(STATUS "${checked} files of the library and the plug-ins keep the order ${FAMILIES}")
