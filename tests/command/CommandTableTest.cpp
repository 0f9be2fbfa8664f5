/*
 * Holds the command table, the menus and the string table to one another. One group of tests walks
 * whole tables and checks rules: ids and keys are unique, each listed item has a command, an
 * ellipsis marks a dialog, and prompts avoid certain words. The other group compares exact texts,
 * keys, prompts and item orders with lists written out here, so a deliberate change to a menu or a
 * prompt has to be made in those lists as well.
 */
#include "resources/CommandTable.h"

#include "resources/MenuTables.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"

#include <QKeySequence>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An unknown command and a command without a key both give nullopt, so a caller that must tell
// them apart has to call FindCommand itself.
std::optional<QKeyCombination> BoundKey(int command)
{
    const CommandDef* entry = FindCommand(command);
    if (!entry || !entry->HasKey())
        return std::nullopt;
    return entry->Key;
}

TEST(CommandTable, EveryMenuItemIsACommandOfTheTableAndEveryKeyRunsOneCommand)
{
    QSet<int> ids;
    for (const CommandDef& command : CommandTable()) {
        EXPECT_FALSE(ids.contains(command.Id)) << command.Id;
        ids.insert(command.Id);
    }
    // Commands without a key are left out, as they would otherwise all count as sharing the same
    // one.
    QSet<int> keys;
    for (const CommandDef& command : CommandTable()) {
        if (!command.HasKey())
            continue;
        // The combined value holds the key and its modifiers in one number, so F3 and Shift+F3
        // count as two different keys.
        const int key = command.Key.toCombined();
        EXPECT_FALSE(keys.contains(key)) << KeyText(command.Key).toStdString();
        keys.insert(key);
    }
    for (const int menuId : { IDR_MAINFRAME, IDR_LOGTYPE }) {
        for (const MenuPopupDef& popup : MenuTable(menuId)) {
            for (const MenuItemDef& item : popup.Items) {
                if (item.Command == ID_SEPARATOR)
                    continue;
                SCOPED_TRACE(
                    std::to_string(menuId) + " " + popup.Text + " " + std::to_string(item.Command));
                const CommandDef* command = FindCommand(item.Command);
                // This has to stop the test, since the next line reads through the pointer.
                ASSERT_NE(command, nullptr);
                // A command may have an empty text, as the pane switching ones do, but then it
                // cannot stand in one of these menus.
                EXPECT_NE(*command->Text, '\0');
                // A key the item shows is the key that is bound to it.
                const QString text = CommandMenuText(item.Command);
                // The tab parts the item's words from its key. An item without one shows no key,
                // and there is nothing to compare.
                const qsizetype tab = text.indexOf(QLatin1Char('\t'));
                if (tab < 0)
                    continue;
                // The shown text is read back into a key, so "Ctrl+G" has to give the same
                // combination as the table's entry. A count of 1 rules out both text that Qt
                // cannot read as a key and a sequence of several strokes.
                const QKeySequence shown(text.mid(tab + 1), QKeySequence::NativeText);
                ASSERT_EQ(shown.count(), 1);
                EXPECT_EQ(std::optional<QKeyCombination>(shown[0]), BoundKey(item.Command));
            }
        }
    }
}

// The menu text is what an item shows, with a tab and the key where it has one. It can be empty
// while the key is not, as for F6, which works without an item; the other way round, Settings has
// a text and no key. An empty prompt is expected for Clear Tags.
TEST(CommandTable, MenuTextsKeysAndPromptsOfCommands)
{
    const struct
    {
        int id;
        const char* menuText;
        std::optional<QKeyCombination> key;
        const char* prompt;
    } cases[] = {
        { ID_FILE_OPEN, "&Open...\tCtrl+O", Qt::CTRL | Qt::Key_O, "Open a log file" },
        { ID_FIND, "&Find...\tCtrl+F", Qt::CTRL | Qt::Key_F,
            "Find a text in this log, or tag every line that holds it" },
        { ID_FILE_CLOSE, "&Close\tCtrl+W", Qt::CTRL | Qt::Key_W, "Close the active log" },
        { ID_APP_EXIT, "E&xit\tCtrl+Q", Qt::CTRL | Qt::Key_Q,
            "Close every log and quit Skimtrail" },
        { ID_SETTINGS, "&Settings...", std::nullopt,
            "Choose the colours, the font and the most of one log held" },
        { ID_NEXT_PANE, "", QKeyCombination(Qt::Key_F6), "Switch to the next window pane" },
        { ID_PREV_PANE, "", Qt::SHIFT | Qt::Key_F6, "Switch back to the previous window pane" },
        { ID_CLEAR_TAGS, "Clear &Tags", std::nullopt, "" },
        { ID_EDIT_COPY, "&Copy\tCtrl+C", Qt::CTRL | Qt::Key_C,
            "Copy the selection and put it on the Clipboard" },
        { ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A", Qt::CTRL | Qt::Key_A,
            "Select the entire log" },
        { ID_FIND_NEXT, "Find &Next\tF3", QKeyCombination(Qt::Key_F3),
            "Find the next place of the last Find text" },
        { ID_FIND_PREVIOUS, "Find &Previous\tShift+F3", Qt::SHIFT | Qt::Key_F3,
            "Find the previous place of the last Find text" },
        { ID_NEXT_TAG, "Ne&xt Tag\tF2", QKeyCombination(Qt::Key_F2),
            "Go to the next tagged or marked line" },
        { ID_PREV_TAG, "Previous Ta&g\tShift+F2", Qt::SHIFT | Qt::Key_F2,
            "Go to the previous tagged or marked line" },
        // The menu names Enter, but the window binds no key: the log pane reads it, and the
        // search field and the pane of matching lines keep theirs.
        { ID_INSERT_MARK, "Insert &Mark\tEnter", QKeyCombination(Qt::Key_Enter),
            "Draw a rule with the time under the last line" },
        { ID_GOTO_LINE, "Go to &Line...\tCtrl+G", Qt::CTRL | Qt::Key_G,
            "Bring a line of the given number into view" },
        { ID_VIEW_SEARCH_BAR, "Search &Bar\tCtrl+Shift+F", Qt::CTRL | Qt::SHIFT | Qt::Key_F,
            "Show or hide the search bar and the pane of matching lines" },
        { ID_VIEW_LINE_DETAILS, "Line &Details\tF4", QKeyCombination(Qt::Key_F4),
            "Show or hide the fields of the line last clicked or found" },
        { ID_FIND_IN_ALL_LOGS, "Find &in All Logs...\tCtrl+Shift+A",
            Qt::CTRL | Qt::SHIFT | Qt::Key_A,
            "List the lines that hold a text or a pattern in every open log" },
        { ID_FOLLOW_END, "&Follow End\tCtrl+End", Qt::CTRL | Qt::Key_End,
            "Keep the end of the log in view as it grows" },
        { ID_FILE_CLOSE_ALL, "Close A&ll", std::nullopt, "Close every open log" },
        { ID_VIEW_ZOOM_IN, "Zoom &In\tCtrl++", Qt::CTRL | Qt::Key_Plus,
            "Show the text of every log larger" },
        { ID_VIEW_ZOOM_IN_UNSHIFTED, "", Qt::CTRL | Qt::Key_Equal,
            "Show the text of every log larger" },
        { ID_VIEW_ZOOM_OUT, "Zoom &Out\tCtrl+-", Qt::CTRL | Qt::Key_Minus,
            "Show the text of every log smaller" },
        { ID_VIEW_ZOOM_RESET, "&Reset Zoom\tCtrl+0", Qt::CTRL | Qt::Key_0,
            "Show the text of every log at the size chosen in Settings" },
        { ID_FILE_SAVE_LINES, "Save Lines &As...", std::nullopt,
            "Write the selected lines, the lines shown or the whole log to a file" },
        { ID_FILE_RELOAD, "Re&load\tCtrl+R", Qt::CTRL | Qt::Key_R,
            "Read the log again from its start" },
        { ID_HIGHLIGHTING, "&Highlighting...", std::nullopt,
            "Colour the lines or the text that match patterns, in every log" },
        { ID_FILE_MRU_FILE1, "Recent File", std::nullopt, "Open this log again" },
        { ID_FILE_MRU_LAST, "", std::nullopt, "Open this log again" },
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.id);
        EXPECT_EQ(CommandMenuText(expected.id), QString::fromLatin1(expected.menuText));
        // The table's key is checked apart from the menu text, because the text does not tell of
        // each key: Ctrl+= enlarges the text as Ctrl++ does, but its command shows nothing.
        EXPECT_EQ(BoundKey(expected.id), expected.key);
        EXPECT_EQ(LoadPrompt(expected.id), QString::fromLatin1(expected.prompt));
    }
    // The rest of an entry after its prompt is the command's short name.
    EXPECT_EQ(LoadString(ID_APP_EXIT), QStringLiteral("Close every log and quit Skimtrail\nExit"));
    // Strings that are no command's prompt stay in the string table.
    EXPECT_EQ(LoadString(AFX_IDS_IDLEMESSAGE), QStringLiteral("Ready"));
    EXPECT_EQ(LoadString(ID_INDICATOR_CAPS), QStringLiteral("CAP"));
}

// Compares whole popups item by item, so a command that is added, removed or moved makes the test
// fail until the list here follows. A 0 stands for an entry without a command. The last two in the
// View popup are not separators but the entries that hold the submenus checked further down.
TEST(CommandTable, TheLogMenuKeepsItsOrderAndAddsTheNewCommands)
{
    const struct
    {
        int menuId;
        const char* popup;
        std::vector<int> items;
    } cases[] = {
        { IDR_MAINFRAME, "&File",
            { ID_FILE_OPEN, ID_FILE_OPEN_ROTATIONS, ID_FILE_OPEN_REMOTE, ID_FILE_OPEN_COMMAND, 0,
                ID_FILE_PRINT_SETUP, 0, ID_SETTINGS, 0, ID_FILE_MRU_FILE1, 0, ID_FILE_CLOSE,
                ID_FILE_CLOSE_ALL, ID_APP_EXIT } },
        { IDR_LOGTYPE, "&File",
            { ID_FILE_OPEN, ID_FILE_OPEN_ROTATIONS, ID_FILE_OPEN_REMOTE, ID_FILE_OPEN_COMMAND,
                ID_FILE_RESTART, ID_FILE_SAVE_LINES, ID_FILE_RELOAD, ID_LOG_PROPERTIES,
                ID_FILE_CLOSE, ID_FILE_CLOSE_ALL, 0, ID_SETTINGS, 0, ID_FILE_MRU_FILE1, 0,
                ID_APP_EXIT } },
        { IDR_LOGTYPE, "&Edit",
            { ID_EDIT_COPY, ID_EDIT_SELECT_ALL, 0, ID_FIND, ID_FIND_NEXT, ID_FIND_PREVIOUS,
                ID_FIND_IN_ALL_LOGS, 0, ID_NEXT_TAG, ID_PREV_TAG, ID_INSERT_MARK, ID_GOTO_LINE,
                ID_GOTO_TIME, 0, ID_CLEAR_TAGS, ID_CLEAR_SELECTION, 0, ID_HIGHLIGHTING } },
        { IDR_LOGTYPE, "&View",
            { ID_VIEW_STATUS_BAR, ID_VIEW_SEARCH_BAR, ID_VIEW_FILTERS, ID_VIEW_LINE_DETAILS, 0,
                ID_VIEW_TIME_COLUMN, ID_TIME_OF_LINE, ID_TIME_SINCE_LINE_BEFORE,
                ID_TIME_SINCE_THIS_LINE, 0, ID_VIEW_WORD_WRAP, ID_FOLLOW_END, 0, ID_VIEW_ZOOM_IN,
                ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_RESET, 0, 0, 0 } },
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(std::string(expected.popup) + " of " + std::to_string(expected.menuId));
        // Stays without a value when no popup has the title, which keeps a missing popup from
        // passing for an empty one.
        std::optional<std::vector<int>> items;
        for (const MenuPopupDef& popup : MenuTable(expected.menuId)) {
            if (std::string(popup.Text) != expected.popup)
                continue;
            // Starting a new list for the matching popup keeps the items of the others out of it.
            items.emplace();
            for (const MenuItemDef& item : popup.Items)
                items->push_back(item.Command);
        }
        EXPECT_EQ(items, expected.items);
    }
    // The index is checked against the size first, as reading past the end of the table would be
    // undefined. The title then proves that EDIT_POPUP still points at the Edit menu after popups
    // are added or moved.
    ASSERT_GT(MenuTable(IDR_LOGTYPE).size(), EDIT_POPUP);
    EXPECT_STREQ(MenuTable(IDR_LOGTYPE)[EDIT_POPUP].Text, "&Edit");
}

// The commands whose item opens a dialog, and only they, end in "...".
TEST(CommandTable, AnItemEndsInAnEllipsisExactlyWhenItOpensADialog)
{
    // A new command that opens a dialog has to be added to this set, besides getting its three
    // dots.
    const QSet<int> opensDialog = { ID_FILE_OPEN, ID_FILE_OPEN_ROTATIONS, ID_FILE_OPEN_REMOTE,
        ID_FILE_OPEN_COMMAND, ID_FILE_PRINT_SETUP, ID_SETTINGS, ID_FIND, ID_FIND_IN_ALL_LOGS,
        ID_GOTO_LINE, ID_GOTO_TIME, ID_LOG_PROPERTIES, ID_FILE_SAVE_LINES, ID_ENCODING_OTHER,
        ID_WINDOW_MERGE_LOGS, ID_HIGHLIGHTING, ID_VIEW_FILTERS, ID_APP_ABOUT };
    for (const CommandDef& command : CommandTable()) {
        SCOPED_TRACE(command.Text);
        // Comparing the two answers checks both directions at once: a dialog's item without the
        // dots fails, and so does an item with dots that is not in the set. A command with an
        // empty text passes only if it is not in the set.
        EXPECT_EQ(
            std::string_view(command.Text).ends_with("..."), opensDialog.contains(command.Id));
    }
}

// A viewer saves no document, so no prompt may say it does.
TEST(CommandTable, NoPromptSpeaksOfSaving)
{
    // These strings are listed by hand and go through the same check as those of the commands
    // added below.
    std::vector<int> ids = { AFX_IDS_SCCLOSE, AFX_IDS_SCNEXTWINDOW, AFX_IDS_SCPREVWINDOW };
    // Save Lines As writes lines to a file the user names, never the log.
    for (const CommandDef& command : CommandTable())
        if (command.Id != ID_FILE_SAVE_LINES)
            ids.push_back(command.Id);
    for (const int id : ids) {
        SCOPED_TRACE(id);
        // The whole string is searched, with the short name after the prompt, and in either case
        // of letters. A longer word such as "Saved" would fail too, since it contains "save".
        EXPECT_FALSE(LoadString(id).contains(QStringLiteral("save"), Qt::CaseInsensitive));
        EXPECT_FALSE(LoadString(id).contains(QStringLiteral("document"), Qt::CaseInsensitive));
    }
}

// The submenus are reached by counting from the end of the View popup, so an entry added after
// them makes this test fail, while entries added before them do not matter here.
TEST(CommandTable, TheLogViewMenuEndsInTheEncodingAndColourCodesSubmenus)
{
    const MenuPopupDef& view = MenuTable(IDR_LOGTYPE)[2];
    // The View popup is taken by its place, so its title is confirmed before anything is read from
    // its items.
    ASSERT_EQ(std::string(view.Text), "&View");
    // With fewer than two items the unsigned size minus 2 would wrap around to a huge index.
    ASSERT_GE(view.Items.size(), 2u);
    const struct
    {
        const MenuPopupDef* submenu;
        const char* text;
        std::vector<int> items;
    } cases[] = {
        { view.Items[view.Items.size() - 2].Submenu, "&Encoding",
            { ID_ENCODING_UTF8, ID_ENCODING_UTF16LE, ID_ENCODING_UTF16BE, ID_ENCODING_LATIN1,
                ID_ENCODING_WINDOWS_1252, ID_ENCODING_OTHER } },
        { view.Items.back().Submenu, "&Colour Codes",
            { ID_COLOUR_CODES_COLOURS, ID_COLOUR_CODES_HIDDEN, ID_COLOUR_CODES_RAW } },
    };
    for (const auto& expected : cases) {
        // An entry that opens no submenu has nothing to point to, so the test stops here before
        // reading a title through the pointer.
        ASSERT_NE(expected.submenu, nullptr) << expected.text;
        EXPECT_EQ(std::string(expected.submenu->Text), expected.text);
        std::vector<int> items;
        for (const MenuItemDef& item : expected.submenu->Items)
            items.push_back(item.Command);
        // The order counts as well as the content: the encodings have to end in the item for other
        // ones, and the colour codes have to run from colours through hidden to raw.
        EXPECT_EQ(items, expected.items) << expected.text;
    }
}

} // namespace
