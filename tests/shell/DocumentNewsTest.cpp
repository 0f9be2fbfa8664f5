/*
 * Starts the shell on logs written by the test and checks what it tells the user about them: in
 * the status bar, in the log window's caption and in the document behind it. The file is on disk
 * before the start, because the path goes in with the command line; the one child window then
 * leads to the document. The cases cover a log that starts over while open, a path that is not
 * valid UTF-8, and a log larger than the size cap.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "settings/SettingsKey.h"
#include "shell/ChildFrame.h"
#include "shell/DocTemplate.h"

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

class DocumentNewsTest : public ShellTest
{
protected:
    // A missing label reads as an empty string, so the comparison in the test fails instead of a
    // null pointer being followed.
    QString MessagePane() const
    {
        const auto* pane = Frame().findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"));
        return pane ? pane->text() : QString();
    }
};

// Each way a log can start over is told in the status bar, naming the file.
TEST_F(DocumentNewsTest, StartingOverIsToldInTheStatusBar)
{
    // These 26 bytes are the starting point for a chain: the cases below replace them with 4, then
    // 43, then 8 bytes, so their order matters. The second case grows from 4 to 43 bytes, which
    // the size alone cannot tell from an append.
    const QString path = MakeLog(QStringLiteral("app.log"), "old line one\nold line two\n");
    Start({ path });
    CChildFrame* child = OnlyChild();
    ASSERT_NE(child, nullptr);
    CSkimtrailDoc* doc = child->GetActiveDocument();
    const struct
    {
        const char* Name;
        QByteArray Content;
        bool Rotate;
        const char* Reason;
    } cases[] = {
        { "truncated", "new\n", false, "truncated" },
        { "rewritten longer within one poll", "a new text that is longer than the old one\n", false,
            "rewritten" },
        { "rotated", "rotated\n", true, "rotated" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Renaming first makes MakeLog create a new file under the old path. Its 8 bytes are also
        // fewer than the 43 before, so rotation has to be told apart from truncation.
        if (c.Rotate) {
            ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".1")));
        }
        MakeLog(QStringLiteral("app.log"), c.Content);
        ASSERT_TRUE(doc->ReadAppended());
        EXPECT_EQ(MessagePane(),
            path
                + QStringLiteral(" was %1; reading it from its start")
                      .arg(QLatin1String(c.Reason)));
        QFile::remove(path + QStringLiteral(".1"));
    }
}

// A path whose bytes are not UTF-8, as the command line gives it, opens and shows U+FFFD.
TEST_F(DocumentNewsTest, CommandLinePathThatIsNotUtf8Opens)
{
    // The byte E9 followed by a dot is not valid UTF-8. A QString could not carry it unchanged, so
    // the file is created through the POSIX calls with the raw bytes.
    const QByteArray native = QFile::encodeName(folder.path()) + "/caf\xe9.log";
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "caf\xc3\xa9\n", 6), 6);
    ::close(fd);
    const std::vector<const char*> argv = { "skimtrail", native.constData() };

    ModalWatcher watcher;
    // The app is built here rather than through Start, which takes its paths as QString; Parse
    // gets the raw argv bytes.
    app = std::make_unique<CSkimtrailApp>();
    ASSERT_TRUE(
        app->InitInstance(CCommandLineInfo::Parse(static_cast<int>(argv.size()), argv.data())));
    Settle();
    EXPECT_TRUE(watcher.Seen().empty()) << watcher.Seen().front().Text.toStdString();
    CChildFrame* child = OnlyChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetActiveDocument()->NativePath, native);
    EXPECT_EQ(child->GetActiveDocument()->Store.TextSize(), 6);
    EXPECT_TRUE(child->windowTitle().startsWith(folder.path() + QStringLiteral("/caf\ufffd.log, ")))
        << child->windowTitle().toStdString();
}

// The cap comes from "MaxLogMiB" beside the colours; a larger file opens at its end and its
// caption says so.
TEST_F(DocumentNewsTest, TheCapSettingHoldsOnlyTheEndOfALargerLog)
{
    QByteArray text;
    for (int i = 0; text.size() < (3 << 20); ++i)
        text += "line " + QByteArray::number(i) + '\n';
    const QString path = MakeLog(QStringLiteral("big.log"), text);
    // The cap has to be in place before the start. It is set to 2048 directly afterwards, before a
    // failing ASSERT could leave the test with the small value still stored.
    CSettingsKey::WriteDwordAt(HKEY_CURRENT_USER, SETTINGS_BASE_PATH, "MaxLogMiB", 1);
    Start({ path });
    CSettingsKey::WriteDwordAt(HKEY_CURRENT_USER, SETTINGS_BASE_PATH, "MaxLogMiB", 2048);
    CChildFrame* child = OnlyChild();
    ASSERT_NE(child, nullptr);
    EXPECT_LE(child->GetActiveDocument()->Store.TextSize(), 1 << 20);
    EXPECT_GT(child->GetActiveDocument()->Store.DroppedLines, 0);
    EXPECT_TRUE(child->windowTitle().startsWith(path + QStringLiteral(" (last 1 MiB), ")))
        << child->windowTitle().toStdString();
}

} // namespace
