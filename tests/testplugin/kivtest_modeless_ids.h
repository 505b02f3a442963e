/* Ids of the modeless test plug-in's resources. */
#pragma once

/* Strings */
#define KIVML_STR_ITEM_FIRST 100 /* 100-102: the menu items */
#define KIVML_STR_DESCRIPTION 110
#define KIVML_STR_FAILURE_FIRST 120 /* 120-122: no error, an error, an error that aborts */
#define KIVML_STR_FAILED 123
#define KIVML_STR_MODE_FIRST 130 /* 130-131: "Beat", "EDU" */
#define KIVML_STR_LINK 132
#define KIVML_STR_UNLINK 133
#define KIVML_STR_SCORE 134
#define KIVML_STR_PART 135
#define KIVML_STR_LINE_FIRST 140 /* 140-142: the lines of the list boxes */
#define KIVML_STR_NEW_LINE 143

/* The watcher window: its name string and dialog */
#define KIVML_WATCHER 301
#define KIVML_WATCHER_ALL_DOCUMENTS 1001
#define KIVML_WATCHER_EVERY_PART 1002
#define KIVML_WATCHER_SCORE_TOO 1003
#define KIVML_WATCHER_CLOSE_AFTER 1004
#define KIVML_WATCHER_FAILURE 1005
#define KIVML_WATCHER_STATUS 1006
#define KIVML_WATCHER_RUNS 1007
#define KIVML_WATCHER_TICKS 1008

/* The controls window */
#define KIVML_CONTROLS 302
#define KIVML_BOX 1101
#define KIVML_ALLOW 1102
#define KIVML_THREE 1103
#define KIVML_RADIO_FIRST 1111 /* 1111-1114 */
#define KIVML_RADIO_LAST 1114
#define KIVML_COUNT 1121
#define KIVML_REPEAT 1122
#define KIVML_NUMBER 1123
#define KIVML_TIME 1131
#define KIVML_MODE 1132
#define KIVML_DISTANCE 1141
#define KIVML_EFIX 1142
#define KIVML_MEASURE 1151
#define KIVML_CHARACTER 1161
#define KIVML_TEXT 1162
#define KIVML_DOCUMENTS 1171
#define KIVML_PARTS 1172
#define KIVML_LIST 1181
#define KIVML_MULTI 1182
#define KIVML_REPLACE 1183
#define KIVML_REMOVE 1184
#define KIVML_LINK 1191
#define KIVML_LINK_LABEL 1192
#define KIVML_OPTIONS_BOX 1193
#define KIVML_SET 1195
#define KIVML_REPORT 1196

/* The options of the check box with a sub-dialog */
#define KIVML_OPTIONS 303
#define KIVML_OPTIONS_SMALLER 1201
