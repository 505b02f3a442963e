/* String ids of the test plug-in. */
#pragma once
#define KIVTEST_STR_ITEM 100
#define KIVTEST_STR_DESCRIPTION 101
#define KIVTEST_STR_COUNT 102
#define KIVTEST_STR_STARTUPS 103
