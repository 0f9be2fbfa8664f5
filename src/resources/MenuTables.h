#pragma once

#include <cstddef>
#include <vector>

// The two menus the shell builds its menu bars from, and the view's context menu. An item
// is only a command number: its text, prompt and key come from the command table.

struct MenuPopupDef;

// One item of a popup; Command 0 is a separator, or the submenu when there is one.
struct MenuItemDef
{
    int Command;
    const MenuPopupDef* Submenu = nullptr;
};

// One popup of a menu bar, in the order it appears.
struct MenuPopupDef
{
    const char* Text;
    std::vector<MenuItemDef> Items;
};

// The popups of menu IDR_MAINFRAME (128) or IDR_LOGTYPE (129); empty for any other number.
const std::vector<MenuPopupDef>& MenuTable(int menuId);

// The position of the log window's Edit popup in menu IDR_LOGTYPE.
inline constexpr std::size_t EDIT_POPUP = 1;

// A log pane's context menu: the Edit popup, then the commands that filter by the text under
// the pointer.
const MenuPopupDef& LogContextMenu();
// The context menu of the time column in a log pane's gutter: what it shows of each line.
const MenuPopupDef& TimeColumnMenu();
