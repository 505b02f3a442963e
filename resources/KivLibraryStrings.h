/* String and dialog ids of the library's resources (resources/kivlib.rc). Plain #defines: read by the
   resource compilers and by C++. */
#ifndef KIV_LIBRARY_STRINGS_H
#define KIV_LIBRARY_STRINGS_H

/* Lyric kinds (above the low ids, which the plug-ins' own string tables use: Keepsake's group names are 1 to
   58) */
#define IDS_KIV_LYRIC_VERSE 20086
#define IDS_KIV_LYRIC_CHORUS 20087
#define IDS_KIV_LYRIC_SECTION 20088

/* A list of smart shapes (KivShapePopupList): a shape attached to notes, the pieces of a shape that crosses
   staff systems, and the kinds of shapes (by type; "Shape Type %d" for a type without a name) */
#define IDS_KIV_SHAPE_LEFT_PIECE 21932
#define IDS_KIV_SHAPE_RIGHT_PIECE 21933
#define IDS_KIV_SHAPE_MIDDLE_PIECE 21934
#define IDS_KIV_SHAPE_NOTE_ATTACHED 21935
#define IDS_KIV_SHAPE_TYPE_NUMBER 21936
#define IDS_KIV_SHAPE_SLUR 21950
#define IDS_KIV_SHAPE_DASHED_CURVE 21951
#define IDS_KIV_SHAPE_DECRESCENDO 21952
#define IDS_KIV_SHAPE_CRESCENDO 21953
#define IDS_KIV_SHAPE_TRILL 21954
#define IDS_KIV_SHAPE_TRILL_EXTENSION 21955
#define IDS_KIV_SHAPE_OCTAVE 21956
#define IDS_KIV_SHAPE_TWO_OCTAVES 21957
#define IDS_KIV_SHAPE_DOUBLE_BRACKET 21958
#define IDS_KIV_SHAPE_DASHED_DOUBLE_BRACKET 21959
#define IDS_KIV_SHAPE_BRACKET 21960
#define IDS_KIV_SHAPE_DASHED_BRACKET 21961
#define IDS_KIV_SHAPE_LINE 21962
#define IDS_KIV_SHAPE_DASHED_LINE 21963
#define IDS_KIV_SHAPE_GLISSANDO 21964
#define IDS_KIV_SHAPE_BEND_HAT 21965
#define IDS_KIV_SHAPE_GUITAR_BEND 21966
#define IDS_KIV_SHAPE_TAB_SLIDE 21967
#define IDS_KIV_SHAPE_CUSTOM_LINE 21968
#define IDS_KIV_SHAPE_LYRIC_HYPHEN 21969
#define IDS_KIV_SHAPE_WORD_EXTENSION 21970
#define IDS_KIV_SHAPE_SLUR_OVER 21971
#define IDS_KIV_SHAPE_SLUR_UNDER 21972
#define IDS_KIV_SHAPE_DASHED_CURVE_OVER 21973
#define IDS_KIV_SHAPE_DASHED_CURVE_UNDER 21974
#define IDS_KIV_SHAPE_DASHED_SLUR 21975
#define IDS_KIV_SHAPE_DASHED_SLUR_OVER 21976
#define IDS_KIV_SHAPE_DASHED_SLUR_UNDER 21977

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

/* A value typed that its field can't take (KivEditNumber::RefuseTypedValue): the field's name and what it
   takes (20092 to 20095 are the region texts' and the layers') */
#define IDS_KIV_FIELD_TAKES_WHOLE_NUMBER 20090 /* from %d to %d */
#define IDS_KIV_FIELD_TAKES_NUMBER 20091
#define IDS_KIV_FIELD_TAKES_MEASURE 20078       /* the document's measures, from %d to %d */
#define IDS_KIV_FIELD_TAKES_NUMBER_FROM 20060   /* a number with a fraction, from %s to %s */
#define IDS_KIV_FIELD_TAKES_DISTANCE 20061      /* in EVPU, from %d to %d */
#define IDS_KIV_FIELD_UNNAMED 20089

/* Layers by name (KivLayer::DisplayName) and the pop-up item of every layer (KivPopupLayerList) */
#define IDS_KIV_ALL_LAYERS 20075
#define IDS_KIV_LAYER 20092

/* The words of a region's description (DescribeSourceRegion) */
#define IDS_KIV_REGION_STAVES_SELECTED 20093
#define IDS_KIV_REGION_OPTIMIZED_SYSTEM 20094
#define IDS_KIV_REGION_STAFF_SET 20095

/* The words of a position in the music (MeasurePositionText) */
#define IDS_KIV_POSITION_END 20096
#define IDS_KIV_POSITION_BEAT 20097
#define IDS_KIV_POSITION_BAR 20098

/* Measure-number regions described (KivMeasNumberRegion::Describe) */
#define IDS_KIV_REGION_NEW 20084
#define IDS_KIV_REGION_DESCRIPTION 20085

/* Sets of parts described (KivSelectedPartsList) and the rows of a part list (FillPartsPopup); the texts
   of an "Apply To" choice (strings 40-43) belong to the plug-in that shows it */
#define IDS_KIV_ALL_PARTS 20076
#define IDS_KIV_ALL_PARTS_AND_SCORE 20077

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

/* The choice of parts (KivPartSelectDlg): its id and its items besides IDOK and IDCANCEL */
#define IDD_KIV_PART_SELECT 20014
#define IDC_KIV_PART_SELECT_ALL 3
#define IDC_KIV_PART_SELECT_NONE 4
#define IDC_KIV_PART_SELECT_CURRENT 5
#define IDC_KIV_PART_SELECT_LIST 6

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

