/* String, dialog and control ids of Courier's resources (courier.rc). Plain #defines: read by the resource
   compilers and by C++. */
#ifndef COURIER_STRINGS_H
#define COURIER_STRINGS_H

#define IDS_COURIER_NAME 21500          /* the plug-in's name and its window's title; the base id of its saved settings */
#define IDS_COURIER_CLEAR_ALL 21502     /* the question before clearing in every open document */
#define IDS_COURIER_CLEAR_UNDO 21503    /* "Clear Page Titles" */
#define IDS_COURIER_PASTE_UNDO 21504    /* "Paste Titles from" */
#define IDS_COURIER_DESCRIPTION 21505
#define IDS_COURIER_NO_TARGET 21506     /* no part or score chosen in the TO: area */
#define IDS_COURIER_COLLAPSE 21550
#define IDS_COURIER_EXPAND 21551

/* The window */
#define IDD_COURIER 21500
#define IDC_COURIER_CLEAR 1001
#define IDC_COURIER_COLLAPSE 1002
#define IDC_COURIER_FROM_GROUP 1003
#define IDC_COURIER_TO_GROUP 1004
#define IDC_COURIER_FROM_DOCUMENT 1005
#define IDC_COURIER_FROM_PART 1006
#define IDC_COURIER_RANGE_TITLES 1007
#define IDC_COURIER_PAGE_TITLES 1008
#define IDC_COURIER_ALL 1009
#define IDC_COURIER_SINGLE 1010
#define IDC_COURIER_RANGE 1011
#define IDC_COURIER_PAGES_TEXT 1012
#define IDC_COURIER_SINGLE_PAGE 1013
#define IDC_COURIER_RANGE_FIRST 1014
#define IDC_COURIER_RANGE_TO 1015
#define IDC_COURIER_RANGE_LAST 1016
#define IDC_COURIER_IGNORE_HIDDEN 1017
#define IDC_COURIER_TO_DOCUMENT 1018
#define IDC_COURIER_TO_PART 1019
#define IDC_COURIER_START_LABEL 1020
#define IDC_COURIER_START 1021
#define IDC_COURIER_REPLICATE 1022
#define IDC_COURIER_TIMES 1023
#define IDC_COURIER_TIMES_LABEL 1024
#define IDC_COURIER_CLOSE_ON_GO 1025
#define IDC_COURIER_PASTE_TO_ALL 1026
#define IDC_COURIER_SAVE_SETTINGS 1027

#endif
