/* String, dialog and control ids of Roster's resources (roster.rc). Plain #defines: read by the resource
   compilers and by C++. */
#ifndef ROSTER_STRINGS_H
#define ROSTER_STRINGS_H

#define IDS_ROSTER_NAME 20700 /* the plug-in's name; also the record id of its sets in the document */
#define IDS_ROSTER_MISSING_STAVES 20701
#define IDS_ROSTER_DESCRIPTION 20703
#define IDS_ROSTER_COMMAND 20750 /* + the item: Configure, Staff Set 1 to Staff Set 8 */
#define IDS_ROSTER_CONFIGURE 20750
#define IDS_ROSTER_STAFF_SET_1 20751
#define IDS_ROSTER_CUSTOM_ZOOM_1 40 /* to 42: the custom zoom slots */
#define IDS_ROSTER_TOP_DOCUMENT_WINDOW 29850 /* the description of a set in a document without a file name */

#define IDD_ROSTER 20700
#define IDC_ROSTER_DESCRIPTION 1002
#define IDC_ROSTER_USE_ACTIVE 1003
#define IDC_ROSTER_USE_SELECTED 1004
#define IDC_ROSTER_USE_LIST 1005
#define IDC_ROSTER_SELECT_ACTIVE 1006
#define IDC_ROSTER_SELECT_CURRENT 1007
#define IDC_ROSTER_SELECT_ALL 1008
#define IDC_ROSTER_SELECT_NONE 1009
#define IDC_ROSTER_STAVES 1010
#define IDC_ROSTER_HOST_SET 1012
#define IDC_ROSTER_SET_VIEW_PERCENT 1013
#define IDC_ROSTER_ZOOM_SLOT 1014
#define IDC_ROSTER_SHOW_DESCRIPTIONS 1015
#define IDC_ROSTER_SAVE_SETTINGS 1016
#define IDC_ROSTER_VIEW_PERCENT 1017

#endif
