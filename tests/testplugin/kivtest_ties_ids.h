/* Ids of the ties test plug-in's resources. */
#pragma once

/* Strings */
#define KIVTIES_STR_ITEM_FIRST 100 /* 100-102: the menu items */
#define KIVTIES_STR_DESCRIPTION 120
#define KIVTIES_STR_NAME 600 /* also the base id of its saved settings */
