/* String ids of Rafter's resources (rafter.rc). Plain #defines: read by the resource compilers and by C++. */
#ifndef RAFTER_STRINGS_H
#define RAFTER_STRINGS_H

#define IDS_RAFTER_NAME 21100 /* the plug-in's name; also the base id of its saved settings */
#define IDS_RAFTER_DESCRIPTION 21101

#endif
