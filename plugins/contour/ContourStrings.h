/* String, dialog and control ids of Contour's resources (contour.rc). Plain #defines: read by the resource
   compilers and by C++. The texts of the list of shapes (21932-21977) are the library's (KivShapePopupList).
 */
#ifndef CONTOUR_STRINGS_H
#define CONTOUR_STRINGS_H

#define IDS_CONTOUR_NAME \
  21900 /* the plug-in's name and its window's title; the base id of its saved settings */
#define IDS_CONTOUR_DESCRIPTION 21902
#define IDS_CONTOUR_SPANS_SYSTEMS 21903   /* a shape across systems that must be edited by hand first */
#define IDS_CONTOUR_FLIP_EDIT 21904       /* the undoable edit of Flip */
#define IDS_CONTOUR_HORIZONTAL_EDIT 21905 /* the undoable edit of Make Horizontal */
#define IDS_CONTOUR_MAKE_HORIZONTAL 21930 /* the label of its button */
/* An Apply that is refused, nothing written: a shape (its list text) that would end before it starts, or
   whose piece can't hold the vertical offsets it would take. */
#define IDS_CONTOUR_ENDS_BEFORE_START 21906
#define IDS_CONTOUR_OFFSETS_DONT_FIT 21907
/* The items of the unit lists ("Beat", "EDU") and of the lists of shapes to carry values to ("All in List",
   "All of Same Type"; 20-22 are the library's lyric kinds). */
#define IDS_CONTOUR_BEAT 10
#define IDS_CONTOUR_EDU 11
#define IDS_CONTOUR_ALL_IN_LIST 23
#define IDS_CONTOUR_SAME_TYPE 24

/* The window */
#define IDD_CONTOUR 21900
#define IDC_CONTOUR_SHAPES 1001
#define IDC_CONTOUR_START_MEASURE 1002
#define IDC_CONTOUR_START_UNIT 1003
#define IDC_CONTOUR_START_POSITION 1004
#define IDC_CONTOUR_START_X 1005
#define IDC_CONTOUR_START_Y 1006
#define IDC_CONTOUR_END_MEASURE 1009
#define IDC_CONTOUR_END_UNIT 1010
#define IDC_CONTOUR_END_POSITION 1011
#define IDC_CONTOUR_END_X 1012
#define IDC_CONTOUR_APPLY_BEAT 1018
#define IDC_CONTOUR_END_Y 1021
#define IDC_CONTOUR_MATCH_VERTICAL 1022
#define IDC_CONTOUR_MAKE_HORIZONTAL 1023
#define IDC_CONTOUR_BEAT_ATTACHED 1024
#define IDC_CONTOUR_APPLY_BEAT_TO 1025
#define IDC_CONTOUR_NOTE_ATTACHED 1026
#define IDC_CONTOUR_MATCH_VERTICAL_TO 1027
#define IDC_CONTOUR_KEEP_ANGLE 1028
#define IDC_CONTOUR_WARNING 1029
#define IDC_CONTOUR_BOTH_ENDS 1032
#define IDC_CONTOUR_START_ONLY 1033
#define IDC_CONTOUR_END_ONLY 1034
#define IDC_CONTOUR_FLIP 1035
/* Labels and frames */
#define IDC_CONTOUR_START_FRAME 1040
#define IDC_CONTOUR_END_FRAME 1041
#define IDC_CONTOUR_START_MEASURE_LABEL 1042
#define IDC_CONTOUR_START_X_LABEL 1043
#define IDC_CONTOUR_START_Y_LABEL 1044
#define IDC_CONTOUR_END_MEASURE_LABEL 1045
#define IDC_CONTOUR_END_X_LABEL 1046
#define IDC_CONTOUR_END_Y_LABEL 1047

#endif
