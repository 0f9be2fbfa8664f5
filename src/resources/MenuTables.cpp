#include "resources/MenuTables.h"

#include "resources/ResourceIds.h"

namespace {

const std::vector<MenuPopupDef> g_mainFrameMenu = {
    { "&File",
        {
            { ID_FILE_OPEN, "&Open...\tCtrl+O" },
            { ID_SEPARATOR, "" },
            { ID_FILE_PRINT_SETUP, "P&rint Setup..." },
            { ID_SEPARATOR, "" },
            { ID_SETTINGS, "Settings" },
            { ID_SEPARATOR, "" },
            { ID_FILE_MRU_FILE1, "Recent File" },
            { ID_SEPARATOR, "" },
            { ID_FILE_CLOSE, "&Close" },
            { ID_APP_EXIT, "E&xit" },
        } },
    { "&View",
        {
            { ID_VIEW_TOOLBAR, "&Toolbar" },
            { ID_VIEW_STATUS_BAR, "&Status Bar" },
        } },
    { "&Help",
        {
            { ID_APP_ABOUT, "&About Skimtrail..." },
        } },
};

const std::vector<MenuPopupDef> g_logTypeMenu = {
    { "&File",
        {
            { ID_FILE_OPEN, "&Open...\tCtrl+O" },
            { ID_FILE_CLOSE, "&Close" },
            { ID_SEPARATOR, "" },
            { ID_SETTINGS, "Settings" },
            { ID_SEPARATOR, "" },
            { ID_FILE_MRU_FILE1, "Recent File" },
            { ID_SEPARATOR, "" },
            { ID_APP_EXIT, "E&xit" },
        } },
    { "&Edit",
        {
            { ID_FIND, "&Find" },
            { ID_CLEAR_TAGS, "Clear &Tags" },
            { ID_CLEAR_SELECTION, "Clear &Selection" },
        } },
    { "&View",
        {
            { ID_VIEW_STATUS_BAR, "&Status Bar" },
        } },
    { "&Window",
        {
            { ID_WINDOW_CASCADE, "&Cascade" },
            { ID_WINDOW_TILE_HORZ, "&Tile" },
            { ID_WINDOW_ARRANGE, "&Arrange Icons" },
        } },
    { "&Help",
        {
            { ID_APP_ABOUT, "&About Skimtrail..." },
        } },
};

const std::vector<MenuPopupDef> g_noMenu;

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
