/*
 * Holds the menus as constant tables of command numbers and hands them out by reference. MenuTable
 * picks a whole menu bar by its number, while LogContextMenu and TimeColumnMenu each return a
 * single popup. The log pane's context menu is not written out: it is a copy of the log window's
 * Edit popup with more commands added, so a change to that popup shows in both places. Submenus
 * are tables of their own that an item points to, and what is returned lives until the program
 * ends, so callers may keep the references.
 */
#include "resources/MenuTables.h"

#include "resources/ResourceIds.h"

namespace {

// The View popup of the log menu holds this table's address, not a copy, so it must stay an object
// of static lifetime.
const MenuPopupDef g_encodingMenu = { "&Encoding",
    {
        { ID_ENCODING_UTF8 },
        { ID_ENCODING_UTF16LE },
        { ID_ENCODING_UTF16BE },
        { ID_ENCODING_LATIN1 },
        { ID_ENCODING_WINDOWS_1252 },
        { ID_ENCODING_OTHER },
    } };

const MenuPopupDef g_colourCodesMenu = { "&Colour Codes",
    {
        { ID_COLOUR_CODES_COLOURS },
        { ID_COLOUR_CODES_HIDDEN },
        { ID_COLOUR_CODES_RAW },
    } };

// The bar without the commands that need a log: it has no Edit or Window popup, and its View popup
// offers the toolbar, which the log menu's does not.
const std::vector<MenuPopupDef> g_mainFrameMenu = {
    { "&File",
        {
            { ID_FILE_OPEN },
            { ID_FILE_OPEN_ROTATIONS },
            { ID_FILE_OPEN_REMOTE },
            { ID_FILE_OPEN_COMMAND },
            { ID_SEPARATOR },
            { ID_FILE_PRINT_SETUP },
            { ID_SEPARATOR },
            { ID_SETTINGS },
            { ID_SEPARATOR },
            { ID_FILE_MRU_FILE1 },
            { ID_SEPARATOR },
            { ID_FILE_CLOSE },
            { ID_FILE_CLOSE_ALL },
            { ID_APP_EXIT },
        } },
    { "&View",
        {
            { ID_VIEW_TOOLBAR },
            { ID_VIEW_STATUS_BAR },
            { ID_SEPARATOR },
            { ID_VIEW_ZOOM_IN },
            { ID_VIEW_ZOOM_OUT },
            { ID_VIEW_ZOOM_RESET },
        } },
    { "&Help",
        {
            { ID_APP_ABOUT },
        } },
};

// The order of the popups matters: BuildLogContextMenu takes the one at EDIT_POPUP (1), so a popup
// put before Edit would become the base of the context menu unless that constant moves too.
const std::vector<MenuPopupDef> g_logTypeMenu = {
    { "&File",
        {
            { ID_FILE_OPEN },
            { ID_FILE_OPEN_ROTATIONS },
            { ID_FILE_OPEN_REMOTE },
            { ID_FILE_OPEN_COMMAND },
            { ID_FILE_RESTART },
            { ID_FILE_SAVE_LINES },
            { ID_FILE_RELOAD },
            { ID_LOG_PROPERTIES },
            { ID_FILE_CLOSE },
            { ID_FILE_CLOSE_ALL },
            { ID_SEPARATOR },
            { ID_SETTINGS },
            { ID_SEPARATOR },
            { ID_FILE_MRU_FILE1 },
            { ID_SEPARATOR },
            { ID_APP_EXIT },
        } },
    { "&Edit",
        {
            { ID_EDIT_COPY },
            { ID_EDIT_SELECT_ALL },
            { ID_SEPARATOR },
            { ID_FIND },
            { ID_FIND_NEXT },
            { ID_FIND_PREVIOUS },
            { ID_FIND_IN_ALL_LOGS },
            { ID_SEPARATOR },
            { ID_NEXT_TAG },
            { ID_PREV_TAG },
            { ID_INSERT_MARK },
            { ID_GOTO_LINE },
            { ID_GOTO_TIME },
            { ID_SEPARATOR },
            { ID_CLEAR_TAGS },
            { ID_CLEAR_SELECTION },
            { ID_SEPARATOR },
            { ID_HIGHLIGHTING },
        } },
    { "&View",
        {
            { ID_VIEW_STATUS_BAR },
            { ID_VIEW_SEARCH_BAR },
            { ID_VIEW_FILTERS },
            { ID_VIEW_LINE_DETAILS },
            { ID_SEPARATOR },
            { ID_VIEW_TIME_COLUMN },
            { ID_TIME_OF_LINE },
            { ID_TIME_SINCE_LINE_BEFORE },
            { ID_TIME_SINCE_THIS_LINE },
            { ID_SEPARATOR },
            { ID_VIEW_WORD_WRAP },
            { ID_FOLLOW_END },
            { ID_SEPARATOR },
            { ID_VIEW_ZOOM_IN },
            { ID_VIEW_ZOOM_OUT },
            { ID_VIEW_ZOOM_RESET },
            { ID_SEPARATOR },
            { ID_SEPARATOR, &g_encodingMenu },
            { ID_SEPARATOR, &g_colourCodesMenu },
        } },
    { "&Window",
        {
            { ID_WINDOW_MERGE_LOGS },
            { ID_SEPARATOR },
            { ID_WINDOW_CASCADE },
            { ID_WINDOW_TILE_HORZ },
            { ID_WINDOW_ARRANGE },
        } },
    { "&Help",
        {
            { ID_APP_ABOUT },
        } },
};

// MenuTable returns a reference, so an unknown number needs a real empty table to refer to.
const std::vector<MenuPopupDef> g_noMenu;

MenuPopupDef BuildLogContextMenu()
{
    // A copy, so that the items added below do not appear in the menu bar's Edit popup.
    MenuPopupDef menu = g_logTypeMenu[EDIT_POPUP];
    // The Edit popup ends with a command, not a separator, so the added items open with one of
    // their own.
    menu.Items.insert(menu.Items.end(),
        { { ID_SEPARATOR }, { ID_HIDE_LINES_LIKE_THIS }, { ID_SHOW_ONLY_LINES_LIKE_THIS },
            { ID_HIDE_LINES_BEFORE }, { ID_HIDE_LINES_AFTER }, { ID_SEPARATOR },
            { ID_SHOW_IN_OWN_LOG } });
    return menu;
}

} // namespace

const std::vector<MenuPopupDef>& MenuTable(int menuId)
{
    switch (menuId) {
    case IDR_MAINFRAME:
        return g_mainFrameMenu;
    case IDR_LOGTYPE:
        return g_logTypeMenu;
    default:
        return g_noMenu;
    }
}

const MenuPopupDef& LogContextMenu()
{
    // Copied together on the first call only; later calls return the same object.
    static const MenuPopupDef menu = BuildLogContextMenu();
    return menu;
}

const MenuPopupDef& TimeColumnMenu()
{
    // The three choices of what the column shows are also in the log menu's View popup, under the
    // same numbers, so either menu leads to the same command.
    static const MenuPopupDef menu { "Time Column",
        { { ID_TIME_OF_LINE }, { ID_TIME_SINCE_LINE_BEFORE }, { ID_TIME_SINCE_THIS_LINE },
            { ID_SEPARATOR }, { ID_VIEW_TIME_COLUMN } } };
    return menu;
}
