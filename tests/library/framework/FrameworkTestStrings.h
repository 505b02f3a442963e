/* Test strings of the library test program (tests/library/library_tests.rc), ids 100-199. */
#ifndef KIV_FRAMEWORK_TEST_STRINGS_H
#define KIV_FRAMEWORK_TEST_STRINGS_H

#define IDS_TEST_GREETING 100     /* a format with %s and %d */
#define IDS_TEST_LONG_ACCENTS 101 /* "ééééé": five 2-byte UTF-8 characters */
#define IDS_TEST_PLUGIN_NAME 102  /* a plug-in's name: "Kiv Menu"; also the base id of its saved settings */
#define IDS_TEST_PLUGIN_DESCRIPTION 103
#define IDS_TEST_STATUS 104      /* a status line's label */
#define IDS_TEST_MISSING 199 /* never defined */

/* A dialog of controls (the dialog controls' tests) */
#define IDD_TEST_CONTROLS 150
#define IDC_TEST_RADIO_FIRST 1011 /* 1011-1013 */
#define IDC_TEST_RADIO_LAST 1013
#define IDC_TEST_COMBO 1020
#define IDC_TEST_LIST 1030
#define IDC_TEST_NUMBER 1040
#define IDC_TEST_LINKED 1042
#define IDC_TEST_STATUS 1005 /* a window's status line and its edit */
#define IDC_TEST_STATUS_EDIT 1006

#endif
