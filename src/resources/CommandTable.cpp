/*
 * Keeps the program's commands in one table, each with its menu text, prompt and key, and answers
 * questions about them. BuildTable fills the table when CommandTable is first called, and it stays
 * unchanged until the program ends. FindCommand puts an index of pointers over it, and
 * CommandMenuText goes through that index and KeyText to make the text of a menu item. No set-up
 * call is needed, as each step brings about the one it depends on.
 */
#include "resources/CommandTable.h"

#include "resources/ResourceIds.h"

#include <QHash>
#include <QKeySequence>

namespace {

// Key_unknown is how a command without a key is written.
constexpr QKeyCombination NO_KEY = QKeyCombination(Qt::Key_unknown);

// Makes the table by value; CommandTable calls it once and keeps the result. A new command needs a
// row here with an id no other row uses, since FindCommand can give only one row for an id.
std::vector<CommandDef> BuildTable()
{
    // A row gives the id, the menu text, the prompt, the key and whether the menu shows that key.
    // In the prompt, a "\n" parts the long description from a short name: "Open a log file", then
    // "Open". Every row with NO_KEY has false after it, or CommandMenuText would add a tab and the
    // text of an unknown key. A row holds one key, so a second key for the same action takes a row
    // and an id of its own: zooming in has Ctrl+Plus in one and Ctrl+Equal in another, whose menu
    // text is empty.
    std::vector<CommandDef> table = {
        { ID_FILE_OPEN, "&Open...", "Open a log file\nOpen", Qt::CTRL | Qt::Key_O, true },
        { ID_FILE_OPEN_ROTATIONS, "Open &with Rotations...",
            "Open a log with its older rotations, as one log\nOpen with Rotations", NO_KEY, false },
        { ID_FILE_OPEN_REMOTE, "Open &Remote...",
            "Open a log on another host over SSH\nOpen Remote", NO_KEY, false },
        { ID_FILE_OPEN_COMMAND, "Open Co&mmand...",
            "Follow what a command line prints, as a log\nOpen Command", NO_KEY, false },
        { ID_FILE_RESTART, "Res&tart Command", "Run the ended command of this log again\nRestart",
            NO_KEY, false },
        { ID_FILE_SAVE_LINES, "Save Lines &As...",
            "Write the selected lines, the lines shown or the whole log to a file\nSave Lines As",
            NO_KEY, false },
        { ID_FILE_RELOAD, "Re&load", "Read the log again from its start\nReload",
            Qt::CTRL | Qt::Key_R, true },
        { ID_FILE_CLOSE, "&Close", "Close the active log\nClose", Qt::CTRL | Qt::Key_W, true },
        { ID_FILE_CLOSE_ALL, "Close A&ll", "Close every open log\nClose All", NO_KEY, false },
        { ID_FILE_PRINT_SETUP, "P&rint Setup...",
            "Change the printer and printing options\nPrint Setup", NO_KEY, false },
        { ID_SETTINGS, "&Settings...",
            "Choose the colours, the font and the most of one log held\nSettings", NO_KEY, false },
        { ID_APP_EXIT, "E&xit", "Close every log and quit Skimtrail\nExit", Qt::CTRL | Qt::Key_Q,
            true },
        { ID_EDIT_COPY, "&Copy", "Copy the selection and put it on the Clipboard\nCopy",
            Qt::CTRL | Qt::Key_C, true },
        { ID_EDIT_SELECT_ALL, "Select &All", "Select the entire log\nSelect All",
            Qt::CTRL | Qt::Key_A, true },
        { ID_FIND, "&Find...", "Find a text in this log, or tag every line that holds it\nFind",
            Qt::CTRL | Qt::Key_F, true },
        { ID_FIND_NEXT, "Find &Next", "Find the next place of the last Find text\nFind Next",
            QKeyCombination(Qt::Key_F3), true },
        { ID_FIND_PREVIOUS, "Find &Previous",
            "Find the previous place of the last Find text\nFind Previous", Qt::SHIFT | Qt::Key_F3,
            true },
        { ID_FIND_IN_ALL_LOGS, "Find &in All Logs...",
            "List the lines that hold a text or a pattern in every open log\nFind in All Logs",
            Qt::CTRL | Qt::SHIFT | Qt::Key_A, true },
        { ID_NEXT_TAG, "Ne&xt Tag", "Go to the next tagged or marked line\nNext Tag",
            QKeyCombination(Qt::Key_F2), true },
        { ID_PREV_TAG, "Previous Ta&g", "Go to the previous tagged or marked line\nPrevious Tag",
            Qt::SHIFT | Qt::Key_F2, true },
        { ID_INSERT_MARK, "Insert &Mark",
            "Draw a rule with the time under the last line\nInsert Mark",
            QKeyCombination(Qt::Key_Enter), true, false },
        { ID_GOTO_LINE, "Go to &Line...", "Bring a line of the given number into view\nGo to Line",
            Qt::CTRL | Qt::Key_G, true },
        { ID_GOTO_TIME, "Go to T&ime...",
            "Bring the first line at or after a time to the top\nGo to Time", Qt::CTRL | Qt::Key_T,
            true },
        { ID_LOG_PROPERTIES, "P&roperties...",
            "Show where this log comes from and how its timestamps are read\nProperties", NO_KEY,
            false },
        { ID_CLEAR_TAGS, "Clear &Tags", "", NO_KEY, false },
        { ID_CLEAR_SELECTION, "Clear &Selection", "", NO_KEY, false },
        { ID_HIGHLIGHTING, "&Highlighting...",
            "Colour the lines or the text that match patterns, in every log\nHighlighting", NO_KEY,
            false },
        { ID_VIEW_WORD_WRAP, "&Word Wrap", "Wrap long lines at the window's edge\nWord Wrap",
            NO_KEY, false },
        { ID_ENCODING_UTF8, "&UTF-8",
            "Read the log as UTF-8, or UTF-16 where its mark says so\nUTF-8", NO_KEY, false },
        { ID_ENCODING_UTF16LE, "UTF-16 &LE", "Read the log as UTF-16, little-endian\nUTF-16 LE",
            NO_KEY, false },
        { ID_ENCODING_UTF16BE, "UTF-16 &BE", "Read the log as UTF-16, big-endian\nUTF-16 BE",
            NO_KEY, false },
        { ID_ENCODING_LATIN1, "La&tin-1 (ISO-8859-1)", "Read the log as Latin-1\nLatin-1", NO_KEY,
            false },
        { ID_ENCODING_WINDOWS_1252, "&Windows-1252", "Read the log as Windows-1252\nWindows-1252",
            NO_KEY, false },
        { ID_ENCODING_OTHER, "&Other...",
            "Read the log in an encoding chosen from a list\nOther Encoding", NO_KEY, false },
        { ID_COLOUR_CODES_COLOURS, "As &Colours",
            "Colour the text as a terminal would by the colour codes in it\nColour Codes as "
            "Colours",
            NO_KEY, false },
        { ID_COLOUR_CODES_HIDDEN, "&Hidden",
            "Hide the colour codes and draw the text plain\nHide Colour Codes", NO_KEY, false },
        { ID_COLOUR_CODES_RAW, "&Raw",
            "Show the colour codes as the bytes they are\nRaw Colour Codes", NO_KEY, false },
        { ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar", NO_KEY, false },
        { ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar\nToggle StatusBar",
            NO_KEY, false },
        { ID_VIEW_SEARCH_BAR, "Search &Bar",
            "Show or hide the search bar and the pane of matching lines\nSearch Bar",
            Qt::CTRL | Qt::SHIFT | Qt::Key_F, true },
        { ID_VIEW_FILTERS, "F&ilters...",
            "Choose which lines of this log show: rules that hide lines or show only some\nFilters",
            NO_KEY, false },
        { ID_VIEW_LINE_DETAILS, "Line &Details",
            "Show or hide the fields of the line last clicked or found\nLine Details",
            QKeyCombination(Qt::Key_F4), true },
        { ID_VIEW_TIME_COLUMN, "Ti&me Column", "Show or hide the time of each line\nTime Column",
            NO_KEY, false },
        { ID_TIME_OF_LINE, "Time of Each Line", "Show the time of each line in the time column",
            NO_KEY, false },
        { ID_TIME_SINCE_LINE_BEFORE, "Time Since the Line Before",
            "Show how long after the line before each line came", NO_KEY, false },
        { ID_TIME_SINCE_THIS_LINE, "Time Since This Line",
            "Show how long before or after the selected line each line came", NO_KEY, false },
        { ID_HIDE_LINES_LIKE_THIS, "Hi&de lines like this",
            "Hide every line that holds the selected text or the word under the pointer\nHide "
            "Lines Like This",
            NO_KEY, false },
        { ID_SHOW_ONLY_LINES_LIKE_THIS, "Show &only lines like this",
            "Show only the lines that hold the selected text or the word under the pointer\nShow "
            "Only Lines Like This",
            NO_KEY, false },
        // The item turns following on and off; the log pane reads the key, which goes to the
        // end and follows it whether or not the view followed before.
        { ID_HIDE_LINES_BEFORE, "Hide lines &before this one",
            "Hide every line earlier than the one under the pointer\nHide Lines Before", NO_KEY,
            false },
        { ID_HIDE_LINES_AFTER, "Hide lines &after this one",
            "Hide every line later than the one under the pointer\nHide Lines After", NO_KEY,
            false },
        { ID_FOLLOW_END, "&Follow End", "Keep the end of the log in view as it grows\nFollow End",
            Qt::CTRL | Qt::Key_End, true, false },
        { ID_VIEW_ZOOM_IN, "Zoom &In", "Show the text of every log larger\nZoom In",
            Qt::CTRL | Qt::Key_Plus, true },
        { ID_VIEW_ZOOM_IN_UNSHIFTED, "", "Show the text of every log larger\nZoom In",
            Qt::CTRL | Qt::Key_Equal, false },
        { ID_VIEW_ZOOM_OUT, "Zoom &Out", "Show the text of every log smaller\nZoom Out",
            Qt::CTRL | Qt::Key_Minus, true },
        { ID_VIEW_ZOOM_RESET, "&Reset Zoom",
            "Show the text of every log at the size chosen in Settings\nReset Zoom",
            Qt::CTRL | Qt::Key_0, true },
        { ID_WINDOW_MERGE_LOGS, "&Merge Logs...",
            "Open one view of several logs, their lines in the order of their times\nMerge Logs",
            NO_KEY, false },
        { ID_SHOW_IN_OWN_LOG, "Show in its own lo&g",
            "Bring this line of a merged view up in the window of the log it came from\nShow in "
            "Its Own Log",
            NO_KEY, false },
        { ID_WINDOW_CASCADE, "&Cascade", "Arrange windows so they overlap\nCascade Windows", NO_KEY,
            false },
        { ID_WINDOW_TILE_HORZ, "&Tile", "Arrange windows as non-overlapping tiles\nTile Windows",
            NO_KEY, false },
        { ID_WINDOW_ARRANGE, "&Arrange Icons",
            "Arrange icons at the bottom of the window\nArrange Icons", NO_KEY, false },
        { ID_APP_ABOUT, "&About Skimtrail...",
            "Display program information, version number and copyright\nAbout", NO_KEY, false },
        { ID_NEXT_PANE, "", "Switch to the next window pane\nNext Pane",
            QKeyCombination(Qt::Key_F6), false },
        { ID_PREV_PANE, "", "Switch back to the previous window pane\nPrevious Pane",
            Qt::SHIFT | Qt::Key_F6, false },
    };
    // The first recent file holds the menu's place for the list; the others have no item of
    // their own in a menu table.
    for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id) {
        // The loop takes every number from the first id through the last, so the ids of the recent
        // files must follow one another with no other command between them. All share one prompt
        // and have no key. An empty text still leaves the row to be found by its id, so
        // FindCommand answers for each of them.
        table.push_back({ id, id == ID_FILE_MRU_FILE1 ? "Recent File" : "", "Open this log again",
            NO_KEY, false });
    }
    // The order of the rows is kept by AcceleratorTable, which goes through them from first to
    // last and lists their keys in that order.
    return table;
}

} // namespace

// The reference is good until the program ends, so callers may keep it, or pointers to its rows,
// without copying.
const std::vector<CommandDef>& CommandTable()
{
    // Built at the first call, and once only even if threads call together, as the language
    // promises for a local static. It must stay const: FindCommand keeps the addresses of its
    // rows, and adding a row could move them all.
    static const std::vector<CommandDef> table = BuildTable();
    return table;
}

// Gives the row of a command, or null for an id that is not in the table, so callers must test the
// result. The row belongs to the table and must not be deleted.
const CommandDef* FindCommand(int id)
{
    // Filled at the first call by going through CommandTable, so the table is complete before the
    // index is. Statics are destroyed in the reverse order, so the pointers in the index never
    // outlive the rows they point to.
    static const QHash<int, const CommandDef*> index = [] {
        QHash<int, const CommandDef*> byId;
        // The loop variable must be a reference: with a copy, the address stored would be that of
        // a local that is gone after each step. If two rows had the same id, the later one would
        // replace the earlier in the index.
        for (const CommandDef& command : CommandTable())
            byId.insert(command.Id, &command);
        return byId;
    }();
    // An id that is not found gives the null default and adds no entry to the index.
    return index.value(id, nullptr);
}

// The name of a key as the user's platform writes it: Ctrl+O on Windows, the Command symbol and O
// on macOS. As the result differs between platforms, it suits display and not comparing or storing
// keys.
QString KeyText(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

// The text of a command's menu item, with the key after a tab where the row asks for it. On
// Windows, ID_FILE_OPEN gives "&Open...", a tab and "Ctrl+O", while ID_FILE_CLOSE_ALL gives "Close
// A&ll" alone. The ampersands stay in, as Qt's menus read them as the mark of the letter to
// underline.
QString CommandMenuText(int id)
{
    const CommandDef* command = FindCommand(id);
    // An unknown id gives an empty string, the same as a row without menu text, such as
    // ID_NEXT_PANE; a caller that must tell them apart needs FindCommand.
    if (!command)
        return {};
    // Each byte of the row's text becomes one character, so menu texts must keep to Latin-1; a
    // letter written as two UTF-8 bytes would show as two characters.
    QString text = QString::fromLatin1(command->Text);
    // Qt's menus draw what follows a tab in the column for shortcuts. The tab only shows the key
    // and does not make it work. Rows such as ID_NEXT_PANE have a key but false here, so their
    // text stays without it.
    if (command->MenuShowsKey)
        text += QLatin1Char('\t') + KeyText(command->Key);
    return text;
}
