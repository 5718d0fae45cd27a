/*
 * Constant tables that turn programme-type codes into names and lay the codes out on button pages,
 * one pair for each scheme. Page entries index the names of their own scheme, so each pair has to
 * change together. European page 2, button 1 is entry 6, code 24, "JAZZ".
 */
#include "pty_tables.h"

const char* const kPtyNamesEuropean[PTY_CODES] = {
    "",        "NEWS",    "AFFAIRS",  "INFO",   "SPORT",    "EDUCATE",  "DRAMA",    "CULTURE",
    "SCIENCE", "VARIED",  "POP M",    "ROCK M", "EASY M",   "LIGHT M",  "CLASSICS", "OTHER M",
    "WEATHER", "FINANCE", "CHILDREN", "SOCIAL", "RELIGION", "PHONE IN", "TRAVEL",   "LEISURE",
    "JAZZ",    "COUNTRY", "NATION M", "OLDIES", "FOLK M",   "DOCUMENT", "TEST",     "",
};

// Codes 24 to 28 have no name here, and the North American pages leave them out.
const char* const kPtyNamesNorthAmerican[PTY_CODES] = {
    "",         "NEWS",      "INFORM",   "SPORTS",   "TALK",     "ROCK",     "CLS_ROCK", "ADLT_HIT",
    "SOFT_RCK", "TOP_40",    "COUNTRY",  "OLDIES",   "SOFT",     "NOSTALGA", "JAZZ",     "CLASSICL",
    "R_&&_B",   "SOFT_R&&B", "LANGUAGE", "REL_MUSC", "REL_TALK", "PERSNLTY", "PUBLIC",   "COLLEGE",
    "",         "",          "",         "",         "",         "WEATHER",  "TEST",     "ALERT!",
};

const int kPtyPagesEuropean[PTY_PAGES * PRESET_COUNT] = {
    10, 11, 12, 13, 14, 15,  //
    24, 25, 26, 27, 28, 0,   //
    1,  2,  3,  4,  5,  6,   //
    7,  8,  9,  16, 17, 18,  //
    19, 20, 21, 22, 23, 29,
};

const int kPtyPagesNorthAmerican[PTY_PAGES * PRESET_COUNT] = {
    5,  6,  7,  8,  9,  0,  //
    10, 11, 12, 13, 14, 0,  //
    15, 16, 17, 18, 19, 0,  //
    1,  2,  3,  4,  20, 0,  //
    21, 22, 23, 29, 0,  0,
};
