/* String ids of the music scenario plug-in. */
#pragma once
#define KIVMUSIC_STR_REGIONS 100
#define KIVMUSIC_STR_RAISE 101
#define KIVMUSIC_STR_DESCRIPTION 102
#define KIVMUSIC_STR_REGION 103
#define KIVMUSIC_STR_NONE 104
#define KIVMUSIC_STR_REFUSED 105
