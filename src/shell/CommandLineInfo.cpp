/*
 * Turns the program's arguments into one CCommandLineInfo. Both Parse functions run a Parser over
 * the list once: arguments fill m_info or set a flag, and Kind then picks the single request that
 * the whole line amounts to. The first error ends the pass and is the one reported. Beside the
 * decoded texts go the arguments' original bytes, matched by index, so that a path can be handed
 * on just as the system gave it.
 */
#include "shell/CommandLineInfo.h"

#include "source/SourceKinds.h"
#include "textstore/Matcher.h"

#include <QFile>

#include <array>

namespace {

// The flags of the older command line, given with one dash. Each asks for something other
// than opening a file (-p FILE prints it, -pt FILE PRINTER DRIVER PORT prints it elsewhere).
constexpr std::array<const char*, 9> g_ignoredRequests = { "p", "pt", "dde", "Register",
    "Regserver", "Unregister", "Unregserver", "Embedding", "Automation" };

// Compares the whole flag without regard to case: -REGISTER is found, but -print is not taken for
// -p.
bool IsIgnoredRequest(const QString& flag)
{
    for (const char* request : g_ignoredRequests) {
        if (flag.compare(QLatin1String(request), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The value of "--name=value" or "--name value"; false when the option is not name.
bool TakeValue(const QStringList& arguments, qsizetype& index, const QString& name, QString& value)
{
    const QString& argument = arguments[index];
    // The "=" is part of what is compared, so --screenshot does not claim --screenshot-delay=5.
    if (argument.startsWith(name + QLatin1Char('='))) {
        value = argument.mid(name.size() + 1);
        return true;
    }
    if (argument != name)
        return false;
    // Moves index onto the value, so that Run does not read it again as an argument. The next
    // argument is taken whatever it looks like: "--search --merge" searches for "--merge". When
    // nothing follows, the value is empty and the caller decides whether that is an error;
    // --search accepts it.
    value = index + 1 < arguments.size() ? arguments[++index] : QString();
    return true;
}

// Holds references to the argument lists, so both must live until Run has returned. Made for one
// Run only, as its results gather in the members.
class Parser
{
public:
    Parser(const QStringList& arguments, const QList<QByteArray>& nativeArguments)
        : m_arguments(arguments)
        , m_nativeArguments(nativeArguments)
    {
    }

    CCommandLineInfo Run()
    {
        bool ignored = false;
        bool filesOnly = false;
        // Starts at 1 to pass over the program's name. LongOption may move index further, past a
        // value it has taken.
        for (qsizetype index = 1; index < m_arguments.size() && m_info.ErrorText.isEmpty();
             ++index) {
            const QString& argument = m_arguments[index];
            // Tested first, so that after "--" even "--help" is a file. A single "-" is a file
            // too: it names standard input.
            if (filesOnly || !argument.startsWith(QLatin1Char('-')) || argument.size() == 1)
                AddFile(index);
            else if (argument == QLatin1String("--"))
                filesOnly = true;
            else if (argument.startsWith(QLatin1String("--")))
                LongOption(index);
            else if (argument == QLatin1String("-h") || argument == QLatin1String("-?"))
                m_help = true;
            else if (argument == QLatin1String("-v"))
                m_version = true;
            else if (IsIgnoredRequest(argument.mid(1)))
                ignored = true;
            // Any other flag of one dash is passed over, as the older command line did.
        }
        // Can only be checked after the pass, since the files may follow --merge. A log given by
        // --with-rotations counts as one of the two, a --command does not.
        if (m_info.ErrorText.isEmpty() && m_info.Merge && m_info.Files.size() < 2)
            m_info.ErrorText = QStringLiteral("--merge needs at least two logs");
        m_info.Kind = Kind(ignored);
        return m_info;
    }

private:
    // Files and NativeFiles grow together, here and in AddWithRotations, so that one index means
    // the same log in both.
    void AddFile(qsizetype index)
    {
        m_info.Files.append(m_arguments[index]);
        // When the caller gave only texts there are no original bytes, and the name is encoded
        // from the text instead.
        m_info.NativeFiles.append(index < m_nativeArguments.size()
                ? m_nativeArguments[index]
                : QFile::encodeName(m_arguments[index]));
    }

    // Plain switches must match exactly, so --merge=x ends as an unknown option. TakeValue moves
    // index only when it has found its option, so the error at the end still names the argument
    // that was not understood.
    void LongOption(qsizetype& index)
    {
        QString value;
        if (m_arguments[index] == QLatin1String("--help"))
            m_help = true;
        else if (m_arguments[index] == QLatin1String("--version"))
            m_version = true;
        else if (m_arguments[index] == QLatin1String("--new-window"))
            m_info.NewWindow = true;
        else if (m_arguments[index] == QLatin1String("--merge"))
            m_info.Merge = true;
        else if (TakeValue(m_arguments, index, QStringLiteral("--screenshot-delay"), value))
            SetDelay(value);
        else if (TakeValue(m_arguments, index, QStringLiteral("--screenshot"), value))
            SetScreenshot(value);
        else if (TakeValue(m_arguments, index, QStringLiteral("--search"), value))
            m_info.SearchPattern = value;
        else if (TakeValue(m_arguments, index, QStringLiteral("--command"), value))
            AddCommand(value);
        else if (TakeValue(m_arguments, index, QStringLiteral("--with-rotations"), value))
            AddWithRotations(index, value);
        else if (TakeValue(m_arguments, index, QStringLiteral("--filter-in"), value))
            AddFilterRule(FilterAction::ShowOnly, QStringLiteral("--filter-in"), value);
        else if (TakeValue(m_arguments, index, QStringLiteral("--filter-out"), value))
            AddFilterRule(FilterAction::Hide, QStringLiteral("--filter-out"), value);
        else
            m_info.ErrorText = QStringLiteral("Unknown option: %1").arg(m_arguments[index]);
    }

    void SetDelay(const QString& value)
    {
        bool ok = false;
        // The text as a whole must be a number: "500ms" is refused, and so is an empty value. 0 is
        // accepted, -5 is not.
        const int delay = value.toInt(&ok);
        if (ok && delay >= 0)
            m_info.ScreenshotDelay = delay;
        else
            m_info.ErrorText
                = QStringLiteral("--screenshot-delay needs a number of milliseconds, not \"%1\"")
                      .arg(value);
    }

    // A log opened with its rotations, by its path's bytes as the system gave them: the
    // argument at index, or what follows the "=" of --with-rotations=FILE.
    void AddWithRotations(qsizetype index, const QString& value)
    {
        if (value.isEmpty()) {
            m_info.ErrorText = QStringLiteral("--with-rotations needs the path of a log");
            return;
        }
        // TakeValue has already moved index onto a value given as an argument of its own, so index
        // names the argument that holds the path in both spellings.
        QByteArray native = index < m_nativeArguments.size() ? m_nativeArguments[index]
                                                             : QFile::encodeName(value);
        if (m_arguments[index] != value)
            native = native.mid(native.indexOf('=') + 1);
        // The prefix marks the text as a log with its rotations; WithRotationsName makes the
        // matching name from the bytes.
        m_info.Files.append(QStringLiteral("rotations:") + value);
        m_info.NativeFiles.append(WithRotationsName(native));
    }

    void AddCommand(const QString& value)
    {
        // Trimmed for this test only. The command is stored as given, because a leading space
        // matters: it makes "web1:ls" run here rather than on a host.
        if (value.trimmed().isEmpty())
            m_info.ErrorText = QStringLiteral("--command needs a command line to run");
        m_info.Commands.append(value);
    }

    // A regular expression with case, as grep takes one; one the engine refuses is an error
    // of the command line rather than a rule that does nothing.
    void AddFilterRule(FilterAction action, const QString& option, const QString& pattern)
    {
        if (pattern.isEmpty()) {
            m_info.ErrorText = QStringLiteral("%1 needs a pattern").arg(option);
            return;
        }
        const FilterRule rule { action, pattern.toStdString(), PatternKind::Regex, true, true };
        // Made only to learn whether the pattern is valid, then dropped; what is kept is the rule.
        const MatcherResult made = MakeMatcher(rule.Pattern, rule.Kind, rule.MatchCase);
        if (!made.Matcher) {
            // All three texts go into one arg() call, which fills the places in a single pass. In
            // chained calls, a "%2" inside the user's pattern would be taken for a place to fill.
            m_info.ErrorText = QStringLiteral("%1: the pattern \"%2\" is not valid: %3")
                                   .arg(option, pattern, QString::fromStdString(made.Error));
            return;
        }
        m_info.Filters.Rules.push_back(rule);
    }

    void SetScreenshot(const QString& value)
    {
        // Reached by "--screenshot=" as well as by --screenshot at the end of the line.
        if (value.isEmpty())
            m_info.ErrorText = QStringLiteral("--screenshot needs the path of a PNG file");
        m_info.ScreenshotPath = value;
    }

    // The order of the tests is the order of precedence: an error beats help, help beats the
    // version, and these beat an ignored request. "-p a.log" is therefore Ignored, although a.log
    // is in Files. Options that name no log, such as --new-window alone, leave the request at
    // None.
    CCommandLineInfo::Request Kind(bool ignored) const
    {
        using Request = CCommandLineInfo::Request;
        if (!m_info.ErrorText.isEmpty())
            return Request::Error;
        if (m_help)
            return Request::Help;
        if (m_version)
            return Request::Version;
        if (ignored)
            return Request::Ignored;
        return m_info.Files.isEmpty() && m_info.Commands.isEmpty() ? Request::None : Request::Open;
    }

    const QStringList& m_arguments;
    const QList<QByteArray>& m_nativeArguments;
    CCommandLineInfo m_info;
    // Noted rather than acted on at once, so that the rest of the line is still checked: "--help
    // --bogus" is an error, not a request for help.
    bool m_help = false;
    bool m_version = false;
};

} // namespace

CCommandLineInfo CCommandLineInfo::Parse(const QStringList& arguments)
{
    // The empty list is a temporary that lives only to the end of this statement, so the Parser
    // must be made and run in one expression.
    return Parser(arguments, {}).Run();
}

CCommandLineInfo CCommandLineInfo::Parse(int argc, const char* const* argv)
{
    QStringList arguments;
    QList<QByteArray> nativeArguments;
    // Begins with the program's name, though Run skips it, so that both lists have the same
    // indexes as argv.
    for (int index = 0; index < argc; ++index) {
        // The bytes are kept before decoding, because a file name that is not valid in the
        // system's encoding may not survive the way to text and back.
        nativeArguments.append(QByteArray(argv[index]));
        arguments.append(QFile::decodeName(nativeArguments.back()));
    }
    return Parser(arguments, nativeArguments).Run();
}

QString CCommandLineInfo::HelpText(const QString& program)
{
    // Written by hand and not drawn from the parser, so an option added to LongOption must be
    // added here too. The program's name replaces the %1; any other place marker in the text would
    // disturb that.
    return QStringLiteral(
        "Usage: %1 [OPTION...] [FILE...]\n"
        "A viewer for log files that other programs are still writing.\n"
        "Each FILE opens in a window of its own and is followed as it grows.\n"
        "Without a FILE the logs open when the program last closed open again.\n"
        "While the program runs, a new start hands its FILEs to it.\n"
        "A FILE may be on another host, read over SFTP: user@host:/path or\n"
        "sftp://user@host:port/path; - reads standard input; a .gz, .xz, .zst or .bz2\n"
        "archive is read decompressed.\n"
        "\n"
        "  -h, --help                 show this help and quit\n"
        "  -v, --version              show the version and quit\n"
        "  --new-window               start a program of its own, even while one runs\n"
        "  --screenshot=PNG           save a picture of the main window to PNG, then quit\n"
        "  --screenshot-delay=MS      wait MS milliseconds before the picture (default 1000)\n"
        "  --merge                    show the FILEs as one log too, their lines in the\n"
        "                             order of their times\n"
        "  --search=TEXT              open each FILE with its search bar looking for TEXT\n"
        "  --with-rotations=FILE      open FILE with its older rotations (FILE.1,\n"
        "                             FILE.2.gz, ...) as one log; may be given several times\n"
        "  --command=CMD              follow what the command line CMD prints (run by\n"
        "                             /bin/sh -c) as a log; may be given several times.\n"
        "                             HOST:CMD or USER@HOST:CMD runs it on an SSH host,\n"
        "                             e.g. --command='web1:journalctl -f', when HOST is a\n"
        "                             plain name (letters, digits, . - _); start CMD with\n"
        "                             a space to run a command like that here\n"
        "  --filter-in=PATTERN        show only the lines of each FILE that match PATTERN,\n"
        "                             a regular expression; given again, lines that match any\n"
        "                             of them show\n"
        "  --filter-out=PATTERN       hide the lines of each FILE that match PATTERN, a\n"
        "                             regular expression; may be given several times\n"
        "  --                         every argument after this one is a FILE\n")
        .arg(program);
}
