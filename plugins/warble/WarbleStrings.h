/* String, dialog and control ids of Warble's resources (warble.rc). Plain #defines: read by the resource
   compilers and by C++. */
#ifndef WARBLE_STRINGS_H
#define WARBLE_STRINGS_H

#define IDS_WARBLE_NAME 22100 /* the plug-in's name and its window's title; the base id of its saved settings */
#define IDS_WARBLE_DESCRIPTION 22101
#define IDS_WARBLE_CANNOT_CREATE 22102    /* no articulation definition could be made for '%s' */
#define IDS_WARBLE_SELECTION_PROMPT 22103 /* the host's selection dialog of articulations */
#define IDS_WARBLE_NOT_FOUND 22104        /* the articulation picked can't be read */
#define IDS_WARBLE_MAKE_MANUAL 22105      /* the question whether to make a linked articulation manual */
#define IDS_WARBLE_MANUAL_EDIT 22106      /* the undoable edit that makes it manual */
#define IDS_WARBLE_LINK 22107
#define IDS_WARBLE_UNLINK 22108
#define IDS_WARBLE_NO_MATCH 22109         /* no articulation definition matches '%s' (Reposition Only) */
#define IDS_WARBLE_SAVE_LINKS 22110       /* the undoable edit that stores the linked articulations */
#define IDS_WARBLE_NO_CHARACTER 22111     /* OK with an empty parenthesis field of a side not linked */
#define IDS_WARBLE_DURATIONS 10           /* "Quarter", "8th", "16th", "32nd", "64th" (5) */

/* The window */
#define IDD_WARBLE 22100
#define IDC_WARBLE_LEFT_GROUP 1001
#define IDC_WARBLE_LEFT_CHAR_LABEL 1002
#define IDC_WARBLE_LEFT_CHAR 1003
#define IDC_WARBLE_LEFT_H_LABEL 1004
#define IDC_WARBLE_LEFT_H 1005
#define IDC_WARBLE_LEFT_V_LABEL 1006
#define IDC_WARBLE_LEFT_V 1007
#define IDC_WARBLE_RIGHT_GROUP 1008
#define IDC_WARBLE_RIGHT_CHAR_LABEL 1009
#define IDC_WARBLE_RIGHT_CHAR 1010
#define IDC_WARBLE_RIGHT_H_LABEL 1011
#define IDC_WARBLE_RIGHT_H 1012
#define IDC_WARBLE_RIGHT_V_LABEL 1013
#define IDC_WARBLE_RIGHT_V 1014
#define IDC_WARBLE_FONT 1015
#define IDC_WARBLE_FONT_DESCRIPTION 1016
#define IDC_WARBLE_SPACE_LABEL 1017
#define IDC_WARBLE_SPACE 1018
#define IDC_WARBLE_REPOSITION_ONLY 1019
#define IDC_WARBLE_UNFORCE 1020
#define IDC_WARBLE_RESET_NOTEHEADS 1021
#define IDC_WARBLE_SAVE_SETTINGS 1022
#define IDC_WARBLE_STEM_RIGHT_LABEL 1023
#define IDC_WARBLE_DURATION_LABEL 1024
#define IDC_WARBLE_DURATION 1025
#define IDC_WARBLE_DURATION_POPUP 1026
#define IDC_WARBLE_LEFT_LINK 1027
#define IDC_WARBLE_RIGHT_LINK 1028
#define IDC_WARBLE_STEM_RIGHT 1029
#define IDC_WARBLE_LEFT_LINK_LABEL 1030
#define IDC_WARBLE_RIGHT_LINK_LABEL 1031
#define IDC_WARBLE_MODIFY_ALL 1032
#define IDC_WARBLE_FLAG_STRIDE 1033

#endif
