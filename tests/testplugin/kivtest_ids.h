/* String ids of the test plug-in. */
#pragma once
#define KIVTEST_STR_GROUP 100
#define KIVTEST_STR_ITEM 101
#define KIVTEST_STR_DESCRIPTION 102
#define KIVTEST_STR_COUNT 103
#define KIVTEST_STR_STARTUPS 104
