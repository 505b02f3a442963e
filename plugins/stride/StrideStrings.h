/* String, dialog and control ids of Stride's resources (stride.rc). Plain #defines: read by the resource
   compilers and by C++. */
#ifndef STRIDE_STRINGS_H
#define STRIDE_STRINGS_H

#define IDS_STRIDE_NAME 21800 /* the plug-in's name; the base id of its saved settings; its window */
#define IDS_STRIDE_SCALE_RANGE 21801
#define IDS_STRIDE_OPTION_LINE 21802 /* one option set in the list */
#define IDS_STRIDE_LINK_REGION 21803
#define IDS_STRIDE_LINK_TIME 21804
#define IDS_STRIDE_OPTIONS_EDIT 21805 /* the undoable edit of a list's save */
#define IDS_STRIDE_INVALID_REGION 21806
#define IDS_STRIDE_SAVE_CHANGES 21807
#define IDS_STRIDE_DESCRIPTION 21808
#define IDS_STRIDE_BASE_LIST 21809
#define IDS_STRIDE_LISTS_EDIT 21810 /* the undoable edit of the lists dialog's changes */
#define IDS_STRIDE_ALL_MEASURES 21811

#endif
