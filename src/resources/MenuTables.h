#pragma once

#include <vector>

// The two menus the shell builds its menu bars from, and the view its context menu.

// One item of a popup; Command 0 is a separator.
struct MenuItemDef
{
    int Command;
    const char* Text;
};

// One popup of a menu bar, in the order it appears.
struct MenuPopupDef
{
    const char* Text;
    std::vector<MenuItemDef> Items;
};

// The popups of menu IDR_MAINFRAME (128) or IDR_LOGTYPE (129); empty for any other number.
const std::vector<MenuPopupDef>& MenuTable(int menuId);
