/* String, dialog and control ids of Braid's resources (braid.rc). Plain #defines: read by the resource
   compilers and by C++. */
#ifndef BRAID_STRINGS_H
#define BRAID_STRINGS_H

#define IDS_BRAID_NAME 22000 /* the plug-in's name and its window's title; the base id of its saved settings */
#define IDS_BRAID_DESCRIPTION 22001
#define IDS_BRAID_SAME_LAYER 22002   /* the destination layer is the source layer */
#define IDS_BRAID_NO_SELECTION 22003 /* Go without a selection */
#define IDS_BRAID_NONE_SELECTED 22004 /* the selection text without a selection */
#define IDS_BRAID_NO_SUCH_LAYER 22005 /* the settings name a layer the host doesn't have */

/* The window */
#define IDD_BRAID 22000
#define IDC_BRAID_SELECTION 1001
#define IDC_BRAID_FROM_LABEL 1002
#define IDC_BRAID_FROM 1003
#define IDC_BRAID_TO_LABEL 1004
#define IDC_BRAID_TO 1005
#define IDC_BRAID_MERGE 1006
#define IDC_BRAID_REPLACE 1007
#define IDC_BRAID_SAVE_SETTINGS 1008
#define IDC_BRAID_REBEAM 1009
#define IDC_BRAID_HIDE_RESTS 1010

#endif
