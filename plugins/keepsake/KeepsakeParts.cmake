# The sources of Keepsake's parts (everything but its entry points), for the plug-in's static library, which
# its test program and the fuzz target of its stored items link.
set(KEEPSAKE_PARTS_SOURCES
    Keepsake.cpp KeepsakeItems.cpp KeepsakePrefData.cpp KeepsakeRead.cpp KeepsakeWrite.cpp KeepsakeWrappers.cpp
    KeepsakeGroups.cpp KeepsakeChooser.cpp KeepsakeWindow.cpp KeepsakeMenuDlg.cpp)
list(TRANSFORM KEEPSAKE_PARTS_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
