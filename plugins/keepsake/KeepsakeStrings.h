/* String, dialog and control ids of Keepsake's resources (keepsake.rc). Plain #defines: read by the resource
   compilers and by C++. */
#ifndef KEEPSAKE_STRINGS_H
#define KEEPSAKE_STRINGS_H

#define IDS_KEEPSAKE_GROUP_FIRST 1 /* the names of the settings groups, 1 to 57, in name order */
#define IDS_KEEPSAKE_GROUP_LAST 57
#define IDS_KEEPSAKE_ITEMS_IN_MENU 58   /* the chooser's entry that opens the menu-items dialog */
#define IDS_KEEPSAKE_NAME 20200         /* the plug-in's name; also the section of its stored items */
#define IDS_KEEPSAKE_FORMAT_CHANGED 20201 /* stored under another version: %s copied in, %s running */
#define IDS_KEEPSAKE_ANSWER_20202 20202   /* a remembered answer that ResetDontShowAgain forgets */
#define IDS_KEEPSAKE_NONE_IN_DOCUMENT 20203
#define IDS_KEEPSAKE_TOO_MANY 20205     /* only the first %d of the %s were pasted */
#define IDS_KEEPSAKE_SAVE_AND_REOPEN 20206
#define IDS_KEEPSAKE_LATER_FORMAT 20207 /* a stored item of a later version of the plug-in */
#define IDS_KEEPSAKE_KEEP_ONE 20209
#define IDS_KEEPSAKE_RESET_LIST 20210
#define IDS_KEEPSAKE_INCOMPATIBLE 20211
#define IDS_KEEPSAKE_PASTE 20212        /* the undo text of a paste, before the group's name */
#define IDS_KEEPSAKE_PASTE_ALL 20213    /* the undo text of Paste All */
#define IDS_KEEPSAKE_DESCRIPTION 20214

/* The window */
#define IDD_KEEPSAKE 20200
#define IDC_KEEPSAKE_COPY 1001
#define IDC_KEEPSAKE_PASTE 1002
#define IDC_KEEPSAKE_CLEAR 1003
#define IDC_KEEPSAKE_GROUP 1004
#define IDC_KEEPSAKE_SOURCE_LABEL 1005
#define IDC_KEEPSAKE_SOURCE 1006
#define IDC_KEEPSAKE_TARGET_LABEL 1007
#define IDC_KEEPSAKE_TARGET 1008
#define IDC_KEEPSAKE_PASTE_TO_ALL 1009
#define IDC_KEEPSAKE_COPY_ALL 1010
#define IDC_KEEPSAKE_PASTE_ALL 1011
#define IDC_KEEPSAKE_CLEAR_ALL 1012
#define IDC_KEEPSAKE_SAVE_SETTINGS 1013

/* The menu-items dialog */
#define IDD_KEEPSAKE_MENU 20201
#define IDC_KEEPSAKE_MENU_LABEL 1014
#define IDC_KEEPSAKE_SELECT_ALL 1015
#define IDC_KEEPSAKE_SELECT_NONE 1016
#define IDC_KEEPSAKE_REVERT 1017
#define IDC_KEEPSAKE_MENU_LIST 1018

#endif
