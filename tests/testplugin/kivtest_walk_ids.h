/* Ids of the walk test plug-in's resources. */
#pragma once

/* Strings */
#define KIVWALK_STR_ITEM_FIRST 100 /* 100-104: the menu items */
#define KIVWALK_STR_DESCRIPTION 120
#define KIVWALK_STR_NAME 500 /* also the base id of its saved settings */
