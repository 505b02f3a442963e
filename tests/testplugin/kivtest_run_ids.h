/* Ids of the run-sequence test plug-in's resources. */
#pragma once

/* Strings */
#define KIVRUN_STR_ITEM_FIRST 100 /* 100-105: the menu items */
#define KIVRUN_STR_DESCRIPTION 120
#define KIVRUN_STR_WHOLE_DOCUMENT 121
#define KIVRUN_STR_ALL_DOCUMENTS 122
#define KIVRUN_STR_SELECTION_ALL_DOCUMENTS 123
#define KIVRUN_STR_NAME 400 /* also the base id of its saved settings */
