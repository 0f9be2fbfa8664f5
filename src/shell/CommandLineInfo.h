#pragma once

#include "search/FilterRules.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the command line asks for: files to open, or one of the requests of the program's
// older command line (print, print to, data exchange, registration), which open nothing;
// help, the version, or a picture of the main window for the command line's user.
struct CCommandLineInfo
{
    enum class Request
    {
        None, // no file named
        Open, // open Files and Commands
        Ignored, // an older request: parsed, and nothing is opened
        Help,
        Version,
        Error, // ErrorText says what is wrong
    };

    // arguments as QCoreApplication::arguments() gives them, the program's name first.
    static CCommandLineInfo Parse(const QStringList& arguments);
    // The same from the program's own argv, whose file paths keep their bytes in NativeFiles.
    static CCommandLineInfo Parse(int argc, const char* const* argv);
    static QString HelpText(const QString& program);

    Request Kind = Request::None;
    QStringList Files;
    // The same paths as the system's own bytes, which need not be UTF-8; Files shows them.
    QList<QByteArray> NativeFiles;
    // Start a program of its own rather than hand the files to the one that runs already.
    bool NewWindow = false;
    QString ScreenshotPath;
    int ScreenshotDelay = 1000;
    // Command lines whose output each opens as a log (--command=CMD, run through the shell).
    QStringList Commands;
    // Show the Files as one log, their lines in the order of their times (--merge), each in
    // its own window too.
    bool Merge = false;
    // Open the files with the search bar looking for this text; empty: no search.
    QString SearchPattern;
    // The filter every file named opens with (--filter-in, --filter-out); no rule: none.
    FilterRules Filters;
    QString ErrorText;
};
