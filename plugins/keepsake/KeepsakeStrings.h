/* String ids of Keepsake's resources (keepsake.rc). Plain #defines: read by the resource compilers and by
   C++. */
#ifndef KEEPSAKE_STRINGS_H
#define KEEPSAKE_STRINGS_H

#define IDS_KEEPSAKE_GROUP_FIRST 1 /* the names of the settings groups, 1 to 57, in name order */
#define IDS_KEEPSAKE_GROUP_LAST 57
#define IDS_KEEPSAKE_NAME 20200         /* the plug-in's name; also the section of its stored items */
#define IDS_KEEPSAKE_LATER_FORMAT 20207 /* a stored item of a later version of the plug-in */

#endif
