#include "resources/Icons.h"
#include "shell/CommandLineInfo.h"
#include "shell/InstanceChannel.h"
#include "shell/MainFrame.h"
#include "shell/Screenshot.h"
#include "shell/SkimtrailApp.h"
#include "source/SourceRegistry.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Help, the version and a wrong command line are answered on the terminal, without a
// window; the result is the exit code, or -1 when the program is to start.
int AnswerOnTerminal(const CCommandLineInfo& commandLine, const QString& program)
{
    switch (commandLine.Kind) {
    case CCommandLineInfo::Request::Help:
        std::fputs(qPrintable(CCommandLineInfo::HelpText(program)), stdout);
        return 0;
    case CCommandLineInfo::Request::Version:
        std::printf(
            "%s %s\n", qPrintable(program), qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    case CCommandLineInfo::Request::Error:
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", qPrintable(program),
            qPrintable(commandLine.ErrorText), qPrintable(program));
        return 2;
    default:
        return -1;
    }
}

// A plain start, with files or without, is one of this user's program; a separate window, a
// picture, or a request of the older command line runs alone.
bool SharesTheRunningProgram(const CCommandLineInfo& commandLine)
{
    // Standard input belongs to this start: the running program could not read it. So do
    // the commands it names: they run where they were asked for. A merge is made where it is
    // asked for too, since the files alone do not say how to show them.
    return !commandLine.NewWindow && commandLine.ScreenshotPath.isEmpty()
        && commandLine.Commands.isEmpty() && !commandLine.Merge
        && std::ranges::all_of(commandLine.NativeFiles,
            [](const QByteArray& file) { return SourceKindOf(file).Reopenable(); })
        && (commandLine.Kind == CCommandLineInfo::Request::None
            || commandLine.Kind == CCommandLineInfo::Request::Open);
}

QList<QByteArray> AbsolutePaths(const QList<QByteArray>& files)
{
    // The running program has a working folder of its own; another host's file keeps its form.
    QList<QByteArray> paths;
    for (const QByteArray& file : files)
        paths.append(SourceKindOf(file).KeptName(file));
    return paths;
}

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(SKIMTRAIL_VERSION));
    // Answered before Qt looks for a display, so that they work without one. Qt's own
    // options are still among the arguments here; they are taken out below.
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (const int exitCode
        = AnswerOnTerminal(CCommandLineInfo::Parse(ArgumentsOf(argc, argv)), program);
        exitCode >= 0)
        return exitCode;

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("skimtrail"));
    QApplication::setWindowIcon(ApplicationIcon());
    // Qt has taken its own options out of argv; what is left keeps the paths' own bytes.
    const CCommandLineInfo commandLine = CCommandLineInfo::Parse(argc, argv);

    const bool shared = SharesTheRunningProgram(commandLine);
    const QString serverName = CInstanceChannel::DefaultServerName();
    if (shared
        && CInstanceChannel::HandOverNative(serverName, AbsolutePaths(commandLine.NativeFiles),
            CInstanceChannel::HANDOVER_TIMEOUT_MS, commandLine.Filters))
        return 0;

    CSkimtrailApp app;
    // Caught from here on: a signal while the logs open closes the program once they have.
    app.CloseOnStopSignals();
    std::unique_ptr<CScreenshot> screenshot;
    if (!commandLine.ScreenshotPath.isEmpty()) {
        screenshot = std::make_unique<CScreenshot>([&app] { return app.GetMainWnd(); },
            commandLine.ScreenshotPath, commandLine.ScreenshotDelay);
    }
    if (!app.InitInstance(commandLine))
        return 1;
    if (shared)
        app.ListenForOtherStarts(serverName);
    // The picture may have been taken while start-up waited in a message box.
    if (screenshot && screenshot->Done())
        return screenshot->ExitCode();
    return QApplication::exec();
}
