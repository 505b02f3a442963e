/* String, dialog and control ids of Tally's resources (tally.rc). Plain #defines: read by the resource
   compilers and by C++. */
#ifndef TALLY_STRINGS_H
#define TALLY_STRINGS_H

#define IDS_TALLY_MODE_BASE 49         /* mode n's name is string 49 + n */
#define IDS_TALLY_MODE_FIRST 50        /* "Create or Extend" ... "Copy Score Panel to Parts" (8) */
#define IDS_TALLY_JUSTIFY_FIRST 60     /* "System Left", "Measure Left", "Measure Center", "Measure Right" (4) */
#define IDS_TALLY_NAME 20100           /* the plug-in's name and its window's title; the base id of its saved settings */
#define IDS_TALLY_RANGE_TITLE 20102    /* "Process Tally" */
#define IDS_TALLY_NO_SELECTION 20103   /* the question whether to process the entire document */
#define IDS_TALLY_DESCRIPTION 20108
#define IDS_TALLY_CATEGORY 20109       /* "Meas Nums": the category of the counts of repeated measures */
#define IDS_TALLY_ALL 20110
#define IDS_TALLY_MOST_RECENT 20111
#define IDS_TALLY_ID_RANGE 20112       /* "id %d thru %d" */
#define IDS_TALLY_MEASURE 20113        /* "meas %s" */
#define IDS_TALLY_TO_MEASURE 20114     /* " - %s" */
#define IDS_TALLY_NUMBER_WHEN 20115    /* "Number When More Than" */
#define IDS_TALLY_SHIFT_BY 20116
#define IDS_TALLY_EXTENDING 20117
#define IDS_TALLY_CREATING 20118
#define IDS_TALLY_PREVIOUS_IS 20119
#define IDS_TALLY_STATUS_NO_SELECTION 20120
#define IDS_TALLY_NO_PREVIOUS 20121
#define IDS_TALLY_NO_REGIONS 20122
#define IDS_TALLY_EXTEND_REGARDLESS 20123 /* the three meanings of check box 1036 */
#define IDS_TALLY_SHIFT_VISIBLE 20124
#define IDS_TALLY_SEPARATE_STAVES 20125
#define IDS_TALLY_SHIFT_OVERLAPS 20126 /* a shift refused: region %d would share measures with region %d */
#define IDS_TALLY_NO_MODEL_CATEGORY 20127 /* Number Repeated Measures: no "Expressive Text" to model "%s" on */

/* The window */
#define IDD_TALLY 20100
#define IDC_TALLY_MODE 1001
#define IDC_TALLY_RANGE 1002
#define IDC_TALLY_REGION_TEXT 1003
#define IDC_TALLY_MEASURE_TEXT 1004
#define IDC_TALLY_STATUS 1005
#define IDC_TALLY_STATUS_EDIT 1006
#define IDC_TALLY_SET_FONT 1007
#define IDC_TALLY_FONT_TEXT 1008
#define IDC_TALLY_FIRST_NUMBER_LABEL 1009
#define IDC_TALLY_FIRST_NUMBER 1010
#define IDC_TALLY_SHOW_ON_LABEL 1011
#define IDC_TALLY_TOP_STAFF 1012
#define IDC_TALLY_BOTTOM_STAFF 1013
#define IDC_TALLY_X_LABEL 1014
#define IDC_TALLY_X 1015
#define IDC_TALLY_Y_LABEL 1016
#define IDC_TALLY_Y 1017
#define IDC_TALLY_JUSTIFY 1018
#define IDC_TALLY_SHOW_EVERY_LABEL 1019
#define IDC_TALLY_SHOW_EVERY 1020
#define IDC_TALLY_MEASURES_LABEL 1021
#define IDC_TALLY_BEGINNING_LABEL 1022
#define IDC_TALLY_BEGINNING 1023
#define IDC_TALLY_HIDE_FIRST 1024
#define IDC_TALLY_PREFIX_LABEL 1025
#define IDC_TALLY_PREFIX 1026
#define IDC_TALLY_SUFFIX_LABEL 1027
#define IDC_TALLY_SUFFIX 1028
#define IDC_TALLY_SHOW_LAST 1029
#define IDC_TALLY_SHOW_LAST_COUNT 1030
#define IDC_TALLY_PRESERVE_LABEL 1031
#define IDC_TALLY_PRESERVE_FONTS 1032
#define IDC_TALLY_PRESERVE_POSITIONS 1033
#define IDC_TALLY_PRESERVE_ENCLOSURES 1034
#define IDC_TALLY_GROUP 1035
#define IDC_TALLY_OPTION 1036
#define IDC_TALLY_CLOSE_ON_GO 1037
#define IDC_TALLY_SAVE_SETTINGS 1038
#define IDC_TALLY_JUSTIFY_LABEL 1039

/* The range dialog ("Range...") */
#define IDD_TALLY_RANGE 20102
#define IDC_TALLY_RANGE_LABEL 1040
#define IDC_TALLY_RANGE_ALL 1041
#define IDC_TALLY_RANGE_RECENT 1042
#define IDC_TALLY_RANGE_FROM 1043
#define IDC_TALLY_RANGE_FROM_ID 1044
#define IDC_TALLY_RANGE_TO_LABEL 1045
#define IDC_TALLY_RANGE_TO_ID 1046
#define IDC_TALLY_RANGE_FROM_POPUP 1047
#define IDC_TALLY_RANGE_TO_POPUP 1048
#define IDC_TALLY_RANGE_FROM_MEASURE_ON 1049
#define IDC_TALLY_RANGE_FROM_MEASURE 1050
#define IDC_TALLY_RANGE_TO_MEASURE_ON 1051
#define IDC_TALLY_RANGE_TO_MEASURE 1052

#endif
