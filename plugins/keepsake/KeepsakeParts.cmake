# The sources of Keepsake's parts (everything but its entry points), for the plug-in's static library and
# for the fuzz build, which builds the fuzz target of its stored items from them.
set(KEEPSAKE_PARTS_SOURCES
    Keepsake.cpp KeepsakeItems.cpp KeepsakePrefData.cpp KeepsakeRead.cpp KeepsakeWrite.cpp KeepsakeWrappers.cpp
    KeepsakeGroups.cpp KeepsakeChooser.cpp KeepsakeWindow.cpp KeepsakeMenuDlg.cpp)
list(TRANSFORM KEEPSAKE_PARTS_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
