/* String, dialog and control ids of Capo's resources (capo.rc). Plain #defines: read by the resource
   compilers and by C++. */
#ifndef CAPO_STRINGS_H
#define CAPO_STRINGS_H

#define IDS_CAPO_NAME 22200        /* the plug-in's name and its window's title; the base id of its saved settings */
#define IDS_CAPO_DESCRIPTION 22201
#define IDS_CAPO_RESPELLED 22202   /* some pitches were notated enharmonically */
#define IDS_CAPO_UNWRITABLE 22203  /* some pitches can't be represented in the %d-note system */
#define IDS_CAPO_ALL_DOCUMENTS 22204 /* the question whether to transpose every open document */
#define IDS_CAPO_DIATONIC_FIRST 22240 /* "Unison" ... "Octave", "Other..." (9) */
#define IDS_CAPO_CHROMATIC_FIRST 22250 /* "Perfect Unison" ... "Enharmonic", "Other..." (28) */

/* The window */
#define IDD_CAPO 22200
#define IDC_CAPO_UP 1002
#define IDC_CAPO_DOWN 1003
#define IDC_CAPO_DIATONIC 1005
#define IDC_CAPO_CHROMATIC 1006
#define IDC_CAPO_INTERVAL_LABEL 1007
#define IDC_CAPO_INTERVAL 1008
#define IDC_CAPO_PLUS 1009
#define IDC_CAPO_OCTAVES 1010
#define IDC_CAPO_OCTAVES_LABEL 1011
#define IDC_CAPO_NTH 1012
#define IDC_CAPO_NTH_NUMBER 1013
#define IDC_CAPO_OPPOSITE 1014
#define IDC_CAPO_PRESERVE 1015
#define IDC_CAPO_SAVE_SETTINGS 1016
#define IDC_CAPO_ALTERATION 1021
#define IDC_CAPO_ALTERATION_LABEL 1022
#define IDC_CAPO_SIMPLIFY 1023
#define IDC_CAPO_CHORDS 1024
#define IDC_CAPO_NOTES 1025

/* The "Interval" dialog */
#define IDD_CAPO_INTERVAL 22201
#define IDC_CAPO_INTERVAL_NUMBER 1017
#define IDC_CAPO_INTERVAL_ALTERATION 1018
#define IDC_CAPO_INTERVAL_NUMBER_LABEL 1019
#define IDC_CAPO_INTERVAL_ALTERATION_LABEL 1020

#endif
