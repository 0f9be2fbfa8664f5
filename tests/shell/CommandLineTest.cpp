/*
 * These tests cover two things: how the command line is turned into a CCommandLineInfo, and how
 * the list of recent files is kept. The parsing tests mostly run tables of arguments through
 * Parse() and compare the request kind, the files and the option values, without starting the
 * program. The tests of the list add and remove paths, then check the order, the spelling, the
 * menu texts and what a second list reads back.
 */
#include "ShellFixture.h"
#include "shell/RecentFileList.h"

namespace {

using Request = CCommandLineInfo::Request;

// One command line and what it must parse to. For Request::Error only the kind and the presence of
// a message are compared, so the other fields then carry no meaning.
struct ParseCase
{
    const char* name;
    std::vector<const char*> arguments; // after the program's name
    Request kind;
    std::vector<const char*> files;
    // Empty when no screenshot is asked for.
    const char* screenshot;
    int delay;
    bool newWindow = false;
};

// GoogleTest finds this by its argument type and prints the case's name in place of the raw bytes
// of the struct.
void PrintTo(const ParseCase& param, std::ostream* out)
{
    *out << param.name;
}

// The table fixes a few rules that are easy to break. An unknown option with one dash is passed
// over, while an unknown one with two dashes is an error. The printing, DDE and registration flags
// make the whole request Ignored wherever they stand, though the files are still collected. Help
// wins over files. After "--" everything is a file, even "--help". A delay of 0 is valid, a
// negative one is not.
const ParseCase g_parseCases[] = {
    { "Nothing", {}, Request::None, {}, "", 1000 },
    { "OneFile", { "a.log" }, Request::Open, { "a.log" }, "", 1000 },
    { "SeveralFiles", { "a.log", "b.log", "c.log" }, Request::Open, { "a.log", "b.log", "c.log" },
        "", 1000 },
    { "PrintIgnoresItsFile", { "-p", "a.log" }, Request::Ignored, { "a.log" }, "", 1000 },
    { "PrintToIgnoresEverything", { "-pt", "a.log", "lp", "drv", "port" }, Request::Ignored,
        { "a.log", "lp", "drv", "port" }, "", 1000 },
    { "FlagAfterTheFile", { "a.log", "-dde" }, Request::Ignored, { "a.log" }, "", 1000 },
    { "RegistrationAnyCase", { "-REGISTER" }, Request::Ignored, {}, "", 1000 },
    { "Automation", { "-Automation" }, Request::Ignored, {}, "", 1000 },
    { "UnknownShortFlagPassedOver", { "-q", "a.log" }, Request::Open, { "a.log" }, "", 1000 },
    { "LoneDashIsAFile", { "-" }, Request::Open, { "-" }, "", 1000 },
    { "DashDashEndsOptions", { "--", "--help", "-p" }, Request::Open, { "--help", "-p" }, "",
        1000 },
    { "Help", { "--help" }, Request::Help, {}, "", 1000 },
    { "ShortHelpWinsOverFiles", { "a.log", "-h" }, Request::Help, { "a.log" }, "", 1000 },
    { "Version", { "--version" }, Request::Version, {}, "", 1000 },
    { "ShortVersion", { "-v" }, Request::Version, {}, "", 1000 },
    { "ScreenshotWithEquals", { "--screenshot=out.png", "a.log" }, Request::Open, { "a.log" },
        "out.png", 1000 },
    { "ScreenshotAsNextArgument", { "--screenshot", "out.png" }, Request::None, {}, "out.png",
        1000 },
    { "ScreenshotDelay", { "--screenshot=out.png", "--screenshot-delay=250" }, Request::None, {},
        "out.png", 250 },
    { "ZeroDelay", { "--screenshot=o.png", "--screenshot-delay", "0" }, Request::None, {}, "o.png",
        0 },
    { "ScreenshotWithoutPath", { "--screenshot=" }, Request::Error, {}, "", 1000 },
    { "ScreenshotAtTheEnd", { "--screenshot" }, Request::Error, {}, "", 1000 },
    { "DelayNotANumber", { "--screenshot-delay=soon" }, Request::Error, {}, "", 1000 },
    { "NegativeDelay", { "--screenshot-delay=-5" }, Request::Error, {}, "", 1000 },
    { "UnknownLongOption", { "--follow", "a.log" }, Request::Error, {}, "", 1000 },
    { "NewWindowWithFiles", { "--new-window", "a.log" }, Request::Open, { "a.log" }, "", 1000,
        true },
    { "NewWindowAlone", { "--new-window" }, Request::None, {}, "", 1000, true },
    { "NewWindowAfterDashDashIsAFile", { "--", "--new-window" }, Request::Open, { "--new-window" },
        "", 1000, false },
};

class ParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTest, ReadsWhatTheCommandLineAsks)
{
    const ParseCase& param = GetParam();
    // Parse() expects the program's name first, as in argv, and does not count it as a file.
    QStringList arguments { QStringLiteral("skimtrail") };
    for (const char* argument : param.arguments)
        arguments.append(QString::fromUtf8(argument));
    const CCommandLineInfo info = CCommandLineInfo::Parse(arguments);

    EXPECT_EQ(info.Kind, param.kind);
    // There is a message exactly when the request is an error: an error without one fails here,
    // and so does a good line that carries one.
    EXPECT_EQ(info.ErrorText.isEmpty(), param.kind != Request::Error);
    if (param.kind == Request::Error)
        return;
    QStringList files;
    for (const char* file : param.files)
        files.append(QString::fromUtf8(file));
    EXPECT_EQ(info.Files, files);
    EXPECT_EQ(info.ScreenshotPath, QString::fromUtf8(param.screenshot));
    EXPECT_EQ(info.ScreenshotDelay, param.delay);
    EXPECT_EQ(info.NewWindow, param.newWindow);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ParseTest, ::testing::ValuesIn(g_parseCases), CaseName());

// In the second form the pattern is an argument of its own and has to be used up by the option;
// otherwise it would turn up in Files beside a.log.
TEST(SearchOption, TakesAPatternWithEqualsOrAsTheNextArgument)
{
    for (const QStringList& arguments :
        { QStringList { QStringLiteral("skimtrail"), QStringLiteral("--search=ERROR.*q"),
              QStringLiteral("a.log") },
            QStringList { QStringLiteral("skimtrail"), QStringLiteral("--search"),
                QStringLiteral("ERROR.*q"), QStringLiteral("a.log") } }) {
        const CCommandLineInfo info = CCommandLineInfo::Parse(arguments);
        EXPECT_EQ(info.Kind, Request::Open);
        EXPECT_EQ(info.SearchPattern, QStringLiteral("ERROR.*q"));
        EXPECT_EQ(info.Files, QStringList { QStringLiteral("a.log") });
    }
}

// Repeated commands add up in the order given, whichever way each is written, and are enough for
// Request::Open without any file. A command of blanks only counts as empty, so "--command= " is an
// error.
TEST(CommandOption, EachCommandOpensALogAndAnEmptyOneIsRefused)
{
    const CCommandLineInfo both = CCommandLineInfo::Parse(
        { QStringLiteral("skimtrail"), QStringLiteral("--command=journalctl -f"),
            QStringLiteral("--command"), QStringLiteral("kubectl logs -f web | grep -v health") });
    EXPECT_EQ(both.Kind, Request::Open);
    EXPECT_EQ(both.Commands,
        (QStringList { QStringLiteral("journalctl -f"),
            QStringLiteral("kubectl logs -f web | grep -v health") }));
    EXPECT_TRUE(both.Files.isEmpty());
    EXPECT_EQ(
        CCommandLineInfo::Parse({ QStringLiteral("skimtrail"), QStringLiteral("--command= ") })
            .Kind,
        Request::Error);
}

// The byte \xe9 before the dot is not valid UTF-8, so a path that went through QString would not
// come back the same. This overload takes the raw argv, and NativeFiles must keep the bytes as
// given, with "rotations:" in front of the files named by the option. A plain file stays in its
// place among them.
TEST(WithRotationsOption, EachOpensItsFileWithItsRotationsByThePathsBytes)
{
    const char* const argv[] = { "skimtrail", "--with-rotations=/var/log/app.log",
        "--with-rotations", "logs/caf\xe9.log", "plain.log" };
    const CCommandLineInfo info = CCommandLineInfo::Parse(static_cast<int>(std::size(argv)), argv);
    EXPECT_EQ(info.Kind, Request::Open);
    EXPECT_EQ(info.NativeFiles,
        (QList<QByteArray> {
            "rotations:/var/log/app.log", "rotations:logs/caf\xe9.log", "plain.log" }));
    // The text list still has one entry for each file, matching the native one in number.
    EXPECT_EQ(info.Files.size(), 3);
    EXPECT_EQ(
        CCommandLineInfo::Parse({ QStringLiteral("skimtrail"), QStringLiteral("--with-rotations") })
            .Kind,
        Request::Error);
}

// One command line with filter options. When error is set, only the kind and the message are
// checked and rules is not looked at.
struct FilterOptionCase
{
    const char* name;
    std::vector<const char*> arguments; // after the program's name
    // The rules every file named gets, in the order given; each a regex with case.
    std::vector<std::pair<FilterAction, const char*>> rules;
    // A part of the message for a command line that is wrong; null: it is right.
    const char* error = nullptr;
};

void PrintTo(const FilterOptionCase& param, std::ostream* out)
{
    *out << param.name;
}

// Both options feed one list, so their order relative to each other is kept: out, in, out gives
// Hide, ShowOnly, Hide, even with the last option after the file. An option takes the next
// argument as its pattern whatever it looks like, so "--filter-out --new-window" hides lines with
// that text and opens no new window.
const FilterOptionCase g_filterOptionCases[] = {
    { "None", { "a.log" }, {} },
    { "In", { "--filter-in=ERROR|WARN", "a.log" }, { { FilterAction::ShowOnly, "ERROR|WARN" } } },
    { "OutAsNextArgument", { "--filter-out", "DEBUG", "a.log" },
        { { FilterAction::Hide, "DEBUG" } } },
    { "EachRepeatsInOrder",
        { "--filter-out=DEBUG", "--filter-in=db\\.", "a.log", "--filter-out=TRACE" },
        { { FilterAction::Hide, "DEBUG" }, { FilterAction::ShowOnly, "db\\." },
            { FilterAction::Hide, "TRACE" } } },
    { "PatternThatLooksLikeAnOption", { "--filter-out", "--new-window", "a.log" },
        { { FilterAction::Hide, "--new-window" } } },
    { "EmptyPattern", { "--filter-in=", "a.log" }, {}, "--filter-in needs a pattern" },
    { "MissingPattern", { "a.log", "--filter-out" }, {}, "--filter-out needs a pattern" },
    { "InvalidRegex", { "--filter-in=(unclosed", "a.log" }, {},
        "--filter-in: the pattern \"(unclosed\" is not valid" },
};

class FilterOptionTest : public ::testing::TestWithParam<FilterOptionCase>
{
};

TEST_P(FilterOptionTest, GivesEveryFileTheRules)
{
    const FilterOptionCase& param = GetParam();
    QStringList arguments { QStringLiteral("skimtrail") };
    for (const char* argument : param.arguments)
        arguments.append(QString::fromUtf8(argument));
    const CCommandLineInfo info = CCommandLineInfo::Parse(arguments);

    if (param.error != nullptr) {
        EXPECT_EQ(info.Kind, Request::Error);
        // Only a part is compared, because the message for an invalid regex goes on with the
        // engine's own reason.
        EXPECT_TRUE(info.ErrorText.contains(QString::fromUtf8(param.error)))
            << info.ErrorText.toStdString();
        return;
    }
    EXPECT_EQ(info.Kind, Request::Open);
    EXPECT_EQ(info.Files, QStringList { QStringLiteral("a.log") });
    FilterRules expected;
    for (const auto& [action, pattern] : param.rules)
        expected.Rules.push_back({ action, pattern, PatternKind::Regex, true, true });
    // Comparing the whole object also catches a change to any other filter setting that takes part
    // in the comparison, not just a wrong rule. For a line without options, it must equal a
    // default FilterRules.
    EXPECT_EQ(info.Filters, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, FilterOptionTest, ::testing::ValuesIn(g_filterOptionCases), CaseName());

TEST(FilterOption, InvalidRegexSaysTheEnginesReason)
{
    const CCommandLineInfo info = CCommandLineInfo::Parse(
        { QStringLiteral("skimtrail"), QStringLiteral("--filter-out=a[b"), QStringLiteral("x") });
    EXPECT_TRUE(info.ErrorText.contains(QStringLiteral("a[b")));
    // The word comes from the engine's part of the message, which tells where in the pattern the
    // fault lies. The pattern is bad because its bracket is never closed.
    EXPECT_TRUE(info.ErrorText.contains(QStringLiteral("offset"))) << info.ErrorText.toStdString();
}

TEST(FilterOption, HelpNamesBoth)
{
    const QString help = CCommandLineInfo::HelpText(QStringLiteral("skimtrail"));
    EXPECT_TRUE(help.contains(QStringLiteral("--filter-in=PATTERN")));
    EXPECT_TRUE(help.contains(QStringLiteral("--filter-out=PATTERN")));
}

// Adds nothing to ShellTest; it gives these tests a suite name of their own.
class RecentFileListTest : public ShellTest
{
};

TEST_F(RecentFileListTest, MostRecentFirstWithoutDoublesAndAtMostTen)
{
    CRecentFileList list;
    list.ReadList();
    EXPECT_EQ(list.GetSize(), 0);
    QStringList expected;
    // Twelve paths are more than the list holds, so the oldest have to fall off the end. The
    // expected list is built the same way, newest in front, and then cut to MAX_FILES.
    for (int index = 1; index <= 12; ++index) {
        const QString path = folder.filePath(QStringLiteral("log%1").arg(index));
        list.Add(path);
        expected.prepend(path);
    }
    expected = expected.mid(0, CRecentFileList::MAX_FILES);
    EXPECT_EQ(list.Files(), expected);

    // Named again, even in another spelling of the same path, it moves to the front.
    const QString again = folder.filePath(QStringLiteral("log5"));
    // Neither "sub" nor the log files are created here, so the path has to be cleaned as text:
    // "/./sub/../log5" comes down to "/log5". A lookup on disk would find nothing to resolve.
    list.Add(folder.path() + QStringLiteral("/./sub/../log5"));
    // Taken out before it is put in front, so the length stays the same and no other entry drops
    // off.
    expected.removeAll(again);
    expected.prepend(again);
    EXPECT_EQ(list.Files(), expected);

    list.Remove(folder.filePath(QStringLiteral("log12")));
    expected.removeAll(folder.filePath(QStringLiteral("log12")));
    EXPECT_EQ(list.Files(), expected);

    // Nothing in the test saves the list, so a second one can only match if Add() and Remove()
    // store each change themselves.
    CRecentFileList reread;
    reread.ReadList();
    EXPECT_EQ(reread.Files(), expected);
}

TEST_F(RecentFileListTest, RelativePathsAreKeptInFull)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    CRecentFileList list;
    list.Add(QStringLiteral("here.log"));
    // The directory is set back before the list is looked at. The path must therefore be made
    // absolute while adding; doing it later would resolve it against the wrong folder.
    QDir::setCurrent(previous);
    EXPECT_EQ(list.Files(), QStringList { folder.filePath(QStringLiteral("here.log")) });
}

TEST_F(RecentFileListTest, MenuTextsNumberTheEntriesAndShowAmpersands)
{
    CRecentFileList list;
    const QString longName = QString(80, QLatin1Char('x'));
    list.Add(QStringLiteral("/logs/") + longName);
    list.Add(QStringLiteral("/logs/a&b.log"));
    for (int index = 3; index <= 10; ++index)
        list.Add(QStringLiteral("/logs/%1.log").arg(index));

    EXPECT_EQ(list.MenuText(0), QStringLiteral("&1 /logs/10.log"));
    // A single ampersand marks the access key in a menu text, so the one in the file name is
    // doubled to be shown as itself.
    EXPECT_EQ(list.MenuText(8), QStringLiteral("&9 /logs/a&&b.log"));
    const QString tenth = list.MenuText(9);
    // The tenth entry has its access key on the 0, since 1 already belongs to the first.
    EXPECT_TRUE(tenth.startsWith(QStringLiteral("1&0 /logs/xxx"))) << tenth.toStdString();
    EXPECT_TRUE(tenth.contains(QStringLiteral("..."))) << tenth.toStdString();
    // The name alone has 80 characters, so even with the number and the folder in front the text
    // has to be shorter than that.
    EXPECT_LT(tenth.size(), longName.size());
}

} // namespace
