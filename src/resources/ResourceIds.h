/*
 * Gives each command, menu, dialog and string the number by which other modules ask for it. One
 * number can serve several tables: a command's finds its row in the command table and its prompt
 * in the string table, and 128 names both a menu bar and a string. Prompts and plain strings share
 * one set of keys there, so a new command must not take the number of a string. The program's own
 * commands lie between 130 and 221; the standard ones start at 57601, apart from the separator's
 * 0.
 */
#pragma once

// Numbers of the commands, menus, dialogs and strings that several modules share.

// Commands of our own.
inline constexpr int ID_FIND = 130;
inline constexpr int ID_CLEAR_TAGS = 132;
inline constexpr int ID_CLEAR_SELECTION = 133;
// The number before this one, 134, belongs to the dialog IDD_SETTINGS below.
inline constexpr int ID_SETTINGS = 135;
inline constexpr int ID_GOTO_LINE = 136;
inline constexpr int ID_FOLLOW_END = 137;
inline constexpr int ID_FIND_NEXT = 138;
inline constexpr int ID_FIND_PREVIOUS = 139;
inline constexpr int ID_NEXT_TAG = 140;
inline constexpr int ID_PREV_TAG = 141;
inline constexpr int ID_FILE_CLOSE_ALL = 142;
inline constexpr int ID_VIEW_SEARCH_BAR = 143;
inline constexpr int ID_VIEW_WORD_WRAP = 144;
inline constexpr int ID_HIGHLIGHTING = 145;
inline constexpr int ID_FILE_OPEN_REMOTE = 146;
inline constexpr int ID_FILE_OPEN_COMMAND = 147;
inline constexpr int ID_FILE_RESTART = 148;
inline constexpr int ID_FIND_IN_ALL_LOGS = 149;
inline constexpr int ID_VIEW_FILTERS = 150;
inline constexpr int ID_HIDE_LINES_LIKE_THIS = 151;
inline constexpr int ID_SHOW_ONLY_LINES_LIKE_THIS = 152;
inline constexpr int ID_INSERT_MARK = 153;
inline constexpr int ID_VIEW_LINE_DETAILS = 154;
inline constexpr int ID_FILE_OPEN_ROTATIONS = 155;
inline constexpr int ID_VIEW_ZOOM_IN = 160;
inline constexpr int ID_VIEW_ZOOM_OUT = 161;
inline constexpr int ID_VIEW_ZOOM_RESET = 162;
// Ctrl+=, the key Ctrl++ is typed on without Shift: zooms in too.
inline constexpr int ID_VIEW_ZOOM_IN_UNSHIFTED = 163;
// From here the blocks are not in ascending order: 210 to 217, then 200 and 201, 170 to 178, and
// 220 and 221. Search the whole list before taking a number that looks free.
inline constexpr int ID_GOTO_TIME = 210;
inline constexpr int ID_VIEW_TIME_COLUMN = 211;
inline constexpr int ID_TIME_OF_LINE = 212;
inline constexpr int ID_TIME_SINCE_LINE_BEFORE = 213;
inline constexpr int ID_TIME_SINCE_THIS_LINE = 214;
inline constexpr int ID_HIDE_LINES_BEFORE = 215;
inline constexpr int ID_HIDE_LINES_AFTER = 216;
inline constexpr int ID_LOG_PROPERTIES = 217;
inline constexpr int ID_FILE_SAVE_LINES = 200;
inline constexpr int ID_FILE_RELOAD = 201;
inline constexpr int ID_ENCODING_UTF8 = 170;
inline constexpr int ID_ENCODING_LATIN1 = 171;
inline constexpr int ID_ENCODING_WINDOWS_1252 = 172;
inline constexpr int ID_ENCODING_UTF16LE = 173;
inline constexpr int ID_ENCODING_UTF16BE = 174;
inline constexpr int ID_ENCODING_OTHER = 175;
// Follows directly on the encodings' 170 to 175, so one more encoding needs a number from
// elsewhere.
inline constexpr int ID_COLOUR_CODES_COLOURS = 176;
inline constexpr int ID_COLOUR_CODES_HIDDEN = 177;
inline constexpr int ID_COLOUR_CODES_RAW = 178;
inline constexpr int ID_WINDOW_MERGE_LOGS = 220;
inline constexpr int ID_SHOW_IN_OWN_LOG = 221;

// Standard commands.
inline constexpr int ID_SEPARATOR = 0;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
// Together with ID_FILE_MRU_LAST this spans sixteen numbers, 57616 to 57631. The menu tables name
// only the first.
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_FILE_MRU_LAST = 57631;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_WINDOW_ARRANGE = 57649;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE_HORZ = 57651;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
// The six indicator numbers are keys of short texts in the string table: 59137, for example, loads
// "CAP".
inline constexpr int ID_INDICATOR_EXT = 59136;
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
inline constexpr int ID_INDICATOR_OVR = 59140;
inline constexpr int ID_INDICATOR_REC = 59141;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
// The same number as ID_VIEW_STATUS_BAR, so a lookup by number cannot tell the two apart, and one
// switch cannot have a case for each.
inline constexpr int AFX_IDW_STATUS_BAR = 59393;

// Resources.
inline constexpr int IDR_MAINFRAME = 128;
// Besides choosing the log window's menu bar, this is the key of a string entry made of several
// fields divided by newlines.
inline constexpr int IDR_LOGTYPE = 129;
inline constexpr int IDD_FIND_TEXT = 9;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_SETTINGS = 134;

// Strings.
inline constexpr int AFX_IDS_APP_TITLE = 57344;
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;
// The numbers run on from 61184 to 61190, then jump to 61202, 61203 and 61215, so they cannot be
// found by counting up from the first.
inline constexpr int AFX_IDS_SCSIZE = 61184;
inline constexpr int AFX_IDS_SCMOVE = 61185;
inline constexpr int AFX_IDS_SCMINIMIZE = 61186;
inline constexpr int AFX_IDS_SCMAXIMIZE = 61187;
inline constexpr int AFX_IDS_SCNEXTWINDOW = 61188;
inline constexpr int AFX_IDS_SCPREVWINDOW = 61189;
inline constexpr int AFX_IDS_SCCLOSE = 61190;
inline constexpr int AFX_IDS_SCRESTORE = 61202;
inline constexpr int AFX_IDS_SCTASKLIST = 61203;
inline constexpr int AFX_IDS_MDICHILD = 61215;
