/* String, dialog and control ids of Addendum's resources (addendum.rc). Plain #defines: read by the
   resource compilers and by C++. */
#ifndef ADDENDUM_STRINGS_H
#define ADDENDUM_STRINGS_H

#define IDS_ADDENDUM_NAME 21300        /* the plug-in's name and its window's title; the base id of its saved settings */
#define IDS_ADDENDUM_UNDO 21301        /* "Add %d Pages At End" */
#define IDS_ADDENDUM_DESCRIPTION 21303

/* The window */
#define IDD_ADDENDUM 21300
#define IDC_ADDENDUM_NEAREST_FOUR 1001
#define IDC_ADDENDUM_ADD_LABEL 1002
#define IDC_ADDENDUM_PAGES 1003
#define IDC_ADDENDUM_DELETE_ORPHANS 1004
#define IDC_ADDENDUM_ALL_DOCUMENTS 1005
#define IDC_ADDENDUM_CLOSE_ON_GO 1006
#define IDC_ADDENDUM_SAVE_SETTINGS 1007
#define IDC_ADDENDUM_PAGES_LABEL 1008

#endif
