/* String and dialog ids of the library's resources (resources/kivlib.rc). Plain #defines: read by the
   resource compilers and by C++. */
#ifndef KIV_LIBRARY_STRINGS_H
#define KIV_LIBRARY_STRINGS_H

/* Lyric kinds */
#define IDS_KIV_LYRIC_VERSE 20
#define IDS_KIV_LYRIC_CHORUS 21
#define IDS_KIV_LYRIC_SECTION 22

/* Alert buttons and the library's questions and messages */
#define IDS_KIV_YES 20001
#define IDS_KIV_NO 20002
#define IDS_KIV_CONFIRM_SAVED_SETTINGS_UNTIL_RESTART 20003
#define IDS_KIV_RESTART_FOR_SAVED_SETTINGS 20004
#define IDS_KIV_APPLIES_SAVED_SETTINGS 20005 /* the description of a saved setting's menu item */
#define IDS_KIV_SAVED_SETTING 20015         /* the default name of a new saved setting: ".../Saved Setting 1" */
#define IDS_KIV_FONT_DIALOG_EDIT 20019      /* the undoable edit around the host's font dialog */

/* The in-document data store (KivDataStore): the notice expression, the question before its category is
   made, and the descriptions and text of its records */
#define IDS_KIV_DATA_STORE_NOTICE 20053
#define IDS_KIV_DATA_STORE_CONFIRM_CATEGORY 20054
#define IDS_KIV_DATA_STORE_DELETED_DESCRIPTION 20080
#define IDS_KIV_DATA_STORE_DELETED 20081
#define IDS_KIV_DATA_STORE_NOTICE_DESCRIPTION 20082
#define IDS_KIV_DATA_STORE_RECORD_DESCRIPTION 20083

/* The name of a staff without one of its own (KivStaff::AutoNumberedName) */
#define IDS_KIV_STAFF_NUMBERED 20070

/* Where an expression assignment stands (KivScoreExpr::DescribeLocation) */
#define IDS_KIV_EXPRESSION_PARTS_ONLY 20071
#define IDS_KIV_EXPRESSION_SCORE_ONLY 20072
#define IDS_KIV_EXPRESSION_BOTTOM_STAFF 20073
#define IDS_KIV_EXPRESSION_TOP_STAFF 20074

/* A value typed that its field can't take (KivEditNumber::RefuseTypedValue): the field's name, and the
   range of a whole number */
#define IDS_KIV_FIELD_TAKES_WHOLE_NUMBER 20090
#define IDS_KIV_FIELD_TAKES_NUMBER 20091
#define IDS_KIV_FIELD_TAKES_MEASURE 20088
#define IDS_KIV_FIELD_UNNAMED 20089

/* The words of a region's description (DescribeSourceRegion) */
#define IDS_KIV_REGION_LAYER 20092
#define IDS_KIV_REGION_STAVES_SELECTED 20093
#define IDS_KIV_REGION_OPTIMIZED_SYSTEM 20094
#define IDS_KIV_REGION_STAFF_SET 20095

/* The words of a position in the music (MeasurePositionText) */
#define IDS_KIV_POSITION_END 20096
#define IDS_KIV_POSITION_BEAT 20097
#define IDS_KIV_POSITION_BAR 20098

/* The library's question dialog (KivAlert): its id and its items besides IDOK and IDCANCEL */
#define IDD_KIV_ALERT 20001
#define IDC_KIV_ALERT_MESSAGE 3
#define IDC_KIV_ALERT_DONT_SHOW_AGAIN 4

/* The Save Settings dialog (KivSaveSettingsDlg): its id and its items besides IDOK and IDCANCEL */
#define IDD_KIV_SAVE_SETTINGS 20003
#define IDC_KIV_SAVE_SETTINGS_LIST_LABEL 3
#define IDC_KIV_SAVE_SETTINGS_NAME_LABEL 4
#define IDC_KIV_SAVE_SETTINGS_LIST 5
#define IDC_KIV_SAVE_SETTINGS_NAME 7
#define IDC_KIV_SAVE_SETTINGS_ADD 8
#define IDC_KIV_SAVE_SETTINGS_DELETE 9
#define IDC_KIV_SAVE_SETTINGS_DELETE_ALL 10
#define IDC_KIV_SAVE_SETTINGS_SKIP 11
#define IDC_KIV_SAVE_SETTINGS_SUBMENU 12

/* Error messages (the KivException classes) */
#define IDS_KIV_ERR_UNDERLYING_SHAPE 29983
#define IDS_KIV_ERR_STAFF_MAPPING 29984
#define IDS_KIV_ERR_ENTRY_NOT_VISIBLE 29985
#define IDS_KIV_ERR_NOT_PAGE_VIEW_VISIBLE 29986
#define IDS_KIV_ERR_NO_OPEN_DOCUMENT 29987
#define IDS_KIV_ERR_SERIAL_VERSION_FINALE 29988
#define IDS_KIV_ERR_SERIAL_VERSION 29989
#define IDS_KIV_ERR_CONFIG_WRITE 29990
#define IDS_KIV_ERR_OUT_OF_MEMORY 29991
#define IDS_KIV_ERR_NO_ENTRY_METRICS 29992
#define IDS_KIV_ERR_NO_MEASURE_METRICS 29993
#define IDS_KIV_ERR_FRAME_EXPECTED 29994
#define IDS_KIV_ERR_DELETE_EDATA 29995
#define IDS_KIV_ERR_SAVE_EDATA 29996
#define IDS_KIV_ERR_CREATE_EDATA 29997
#define IDS_KIV_ERR_LOAD_EDATA 29998
#define IDS_KIV_ERR_APPLICATION 29999

#endif
