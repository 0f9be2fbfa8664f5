#include "resources/StringTable.h"

#include "resources/ResourceIds.h"

#include <QHash>

namespace {

struct StringDef
{
    int Id;
    const char* Text;
};

// Entries 57616 to 57631 share one text; they are added by the loop below.
constexpr StringDef g_strings[] = {
    { IDR_MAINFRAME, "Skimtrail" },
    { IDR_LOGTYPE, "\nSkimtrail\nSkimtrail\n\n\nSkimtrail.Document\nSkimtrail.Document" },
    { AFX_IDS_APP_TITLE, "Skimtrail" },
    { AFX_IDS_IDLEMESSAGE, "Ready" },
    { ID_FILE_OPEN, "Open an existing document\nOpen" },
    { ID_FILE_CLOSE, "Close the active document\nClose" },
    { ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup" },
    { ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons" },
    { ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows" },
    { ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows" },
    { ID_APP_ABOUT, "Display program information, version number and copyright\nAbout" },
    { ID_APP_EXIT, "Quit the application; prompts to save documents\nExit" },
    { ID_NEXT_PANE, "Switch to the next window pane\nNext Pane" },
    { ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane" },
    { ID_INDICATOR_EXT, "EXT" },
    { ID_INDICATOR_CAPS, "CAP" },
    { ID_INDICATOR_NUM, "NUM" },
    { ID_INDICATOR_SCRL, "SCRL" },
    { ID_INDICATOR_OVR, "OVR" },
    { ID_INDICATOR_REC, "REC" },
    { ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar" },
    { ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar" },
    { AFX_IDS_SCSIZE, "Change the window size" },
    { AFX_IDS_SCMOVE, "Change the window position" },
    { AFX_IDS_SCMINIMIZE, "Reduce the window to an icon" },
    { AFX_IDS_SCMAXIMIZE, "Enlarge the window to full size" },
    { AFX_IDS_SCNEXTWINDOW, "Switch to the next document window" },
    { AFX_IDS_SCPREVWINDOW, "Switch to the previous document window" },
    { AFX_IDS_SCCLOSE, "Close the active window and prompts to save the documents" },
    { AFX_IDS_SCRESTORE, "Restore the window to normal size" },
    { AFX_IDS_SCTASKLIST, "Activate Task List" },
    { AFX_IDS_MDICHILD, "Activate this window" },
};

QHash<int, QString> BuildTable()
{
    QHash<int, QString> table;
    for (const StringDef& entry : g_strings)
        table.insert(entry.Id, QString::fromLatin1(entry.Text));
    for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id)
        table.insert(id, QStringLiteral("Open this document"));
    return table;
}

} // namespace

QString LoadString(int id)
{
    static const QHash<int, QString> table = BuildTable();
    return table.value(id);
}

QString LoadPrompt(int id)
{
    const QString entry = LoadString(id);
    return entry.left(entry.indexOf(QLatin1Char('\n')));
}
