/*
 * Answers lookups of text by number from one hash, filled on the first call from two sources: the
 * fixed strings listed here and the prompts of the command table. LoadString gives an entry whole,
 * and LoadPrompt cuts that same entry at its first newline.
 */
#include "resources/StringTable.h"

#include "resources/CommandTable.h"
#include "resources/ResourceIds.h"

#include <QHash>

namespace {

struct StringDef
{
    int Id;
    const char* Text;
};

// The strings that are not the prompt of a command; the prompts come from the command table.
constexpr StringDef g_strings[] = {
    { IDR_MAINFRAME, "Skimtrail" },
    { IDR_LOGTYPE, "\nSkimtrail\nSkimtrail\n\n\nSkimtrail.Document\nSkimtrail.Document" },
    { AFX_IDS_APP_TITLE, "Skimtrail" },
    { AFX_IDS_IDLEMESSAGE, "Ready" },
    { ID_INDICATOR_EXT, "EXT" },
    { ID_INDICATOR_CAPS, "CAP" },
    { ID_INDICATOR_NUM, "NUM" },
    { ID_INDICATOR_SCRL, "SCRL" },
    { ID_INDICATOR_OVR, "OVR" },
    { ID_INDICATOR_REC, "REC" },
    { AFX_IDS_SCSIZE, "Change the window size" },
    { AFX_IDS_SCMOVE, "Change the window position" },
    { AFX_IDS_SCMINIMIZE, "Reduce the window to an icon" },
    { AFX_IDS_SCMAXIMIZE, "Enlarge the window to full size" },
    { AFX_IDS_SCNEXTWINDOW, "Switch to the next log window" },
    { AFX_IDS_SCPREVWINDOW, "Switch to the previous log window" },
    { AFX_IDS_SCCLOSE, "Close the active window" },
    { AFX_IDS_SCRESTORE, "Restore the window to normal size" },
    { AFX_IDS_SCTASKLIST, "Activate Task List" },
    { AFX_IDS_MDICHILD, "Activate this window" },
};

QHash<int, QString> BuildTable()
{
    QHash<int, QString> table;
    for (const StringDef& entry : g_strings)
        table.insert(entry.Id, QString::fromLatin1(entry.Text));
    // Commands go in after the fixed strings, and insert replaces an entry with the same key, so a
    // command that shared a string's number would hide that string.
    for (const CommandDef& command : CommandTable()) {
        // A command without a prompt has no entry.
        if (*command.Prompt != '\0')
            table.insert(command.Id, QString::fromLatin1(command.Prompt));
    }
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
    // Without a newline indexOf gives -1, and left(-1) returns the whole entry. An entry that
    // begins with a newline gives an empty prompt.
    return entry.left(entry.indexOf(QLatin1Char('\n')));
}
