/*
 * Checks how the name of a log picks its source kind, and what that kind then says of the name:
 * how it is shown, kept, compared and found on disk. The tests put names to SourceKindOf() and
 * then ask the kind it gives about the same name. Each runs with a fresh temporary folder as the
 * current one, because relative names resolve against it and the choice of kind can depend on
 * which files exist there.
 */
#include "source/SourceRegistry.h"

#include "source/SourceKinds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <typeinfo>

namespace {

// Runs a test in a folder of its own, so that relative names resolve there.
class SourceRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    }
    // The current folder belongs to the whole process, so it is set back for the tests that
    // follow, and before m_folder is destroyed and removes its directory.
    void TearDown() override { QDir::setCurrent(m_before); }

    std::string Here() const { return m_folder.path().toStdString(); }

private:
    // Read while the fixture is constructed, which is before SetUp() changes the current folder.
    QString m_before = QDir::currentPath();
    QTemporaryDir m_folder;
};

TEST_F(SourceRegistryTest, ALocalFileWinsOverTheRemoteFormItsNameHas)
{
    std::ofstream("web1:app.log") << "local\n";
    std::ofstream("journal:local.log") << "local\n";
    std::ofstream("rotations:local.log") << "local\n";
    struct Case
    {
        const char* name;
        const std::type_info& kind;
        const char* kept; // empty: the name made absolute here
    };
    // Similar names part by what is on disk: web1:app.log was written above and is a local file,
    // web2:app.log was not and is remote. The same holds for the journal: and rotations: names.
    // Archives go by their ending, with no file needed: none of the old.log names exists here, and
    // .gzip is not among the endings.
    const Case cases[] = {
        { "-", typeid(CStandardInputKind), "-" },
        { "web1:app.log", typeid(CLocalFileKind), "" },
        { "web2:app.log", typeid(CRemoteFileKind), "web2:app.log" },
        { "journal:", typeid(CJournalKind), "journal:" },
        { "journal:/var/log/journal", typeid(CJournalKind), "journal:/var/log/journal" },
        { "journal:local.log", typeid(CLocalFileKind), "" },
        { "rotations:/var/log/app.log", typeid(CRotationsKind), "rotations:/var/log/app.log" },
        { "rotations:local.log", typeid(CLocalFileKind), "" },
        { "sftp://anna@web2:22/var/log/x", typeid(CRemoteFileKind),
            "sftp://anna@web2:22/var/log/x" },
        { "old.log.1.gz", typeid(CArchiveFileKind), "" },
        { "old.log.2.xz", typeid(CArchiveFileKind), "" },
        { "old.log.3.zst", typeid(CArchiveFileKind), "" },
        { "old.log.4.bz2", typeid(CArchiveFileKind), "" },
        { "notes.gzip", typeid(CLocalFileKind), "" },
        { "plain.log", typeid(CLocalFileKind), "" },
    };
    for (const Case& c : cases) {
        const QByteArray name(c.name);
        const CSourceKind& kind = SourceKindOf(name);
        // typeid looks through the reference to the object's own class, so this compares the kind
        // chosen and not the base class.
        EXPECT_EQ(typeid(kind), c.kind) << c.name;
        const std::string kept = *c.kept ? c.kept : Here() + '/' + c.name;
        EXPECT_EQ(kind.KeptName(name).toStdString(), kept) << c.name;
    }
}

TEST_F(SourceRegistryTest, EachKindSaysHowItsLogIsShownKeptAndHandedOver)
{
    struct Case
    {
        const char* name;
        const char* shown; // empty: the name made absolute here
        bool reopenable;
        bool namedInFull;
    };
    // A name is in full when it means the same log from every folder, as an absolute path, a
    // remote name or the machine's journal does. A relative name can be opened again but is not in
    // full; standard input is neither.
    const Case cases[] = {
        { "-", "(standard input)", false, false },
        { "journal:", "journal (this machine)", true, true },
        { "journal:/var/log/journal/../journal", "journal: /var/log/journal", true, true },
        { "anna@web2:/var/log/app.log", "anna@web2:/var/log/app.log", true, true },
        { "/var/log/app.log.2.gz", "/var/log/app.log.2.gz", true, true },
        { "rotated.gz", "", true, false },
        { "/var/log/app.log", "/var/log/app.log", true, true },
        { "logs/../app.log", "", true, false },
    };
    for (const Case& c : cases) {
        const QByteArray name(c.name);
        const CSourceKind& kind = SourceKindOf(name);
        // The path is cleaned by its text alone: logs/../app.log becomes app.log in this folder
        // although there is no logs folder.
        const std::string shown = *c.shown
            ? c.shown
            : QDir::cleanPath(QDir::current().filePath(QString::fromUtf8(c.name))).toStdString();
        EXPECT_EQ(kind.ShownName(name).toStdString(), shown) << c.name;
        EXPECT_EQ(kind.Reopenable(), c.reopenable) << c.name;
        EXPECT_EQ(kind.NamedInFull(name), c.namedInFull) << c.name;
    }
}

// A file dialog starts beside the file or folder a log is read from, where there is one here.
TEST_F(SourceRegistryTest, EachKindSaysWhichLocalPathItsLogIsReadFrom)
{
    // The path is empty for standard input, the machine's own journal and a remote log, which have
    // no local file to start beside. A log with rotations gives the path of its live file.
    const struct
    {
        const char* name;
        std::string path;
    } cases[] = {
        { "-", "" },
        { "journal:", "" },
        { "journal:logs/../app.journal", Here() + "/app.journal" },
        { "rotations:/var/log/app.log", "/var/log/app.log" },
        { "anna@web2:/var/log/app.log", "" },
        { "rotated.gz", Here() + "/rotated.gz" },
        { "logs/../app.log", Here() + "/app.log" },
    };
    for (const auto& c : cases) {
        const QByteArray name(c.name);
        EXPECT_EQ(SourceKindOf(name).LocalPath(name).toStdString(), c.path) << c.name;
    }
}

TEST_F(SourceRegistryTest, AJournalNamedFromHereIsKeptByItsFullPath)
{
    // No such journal exists here; the prefix decides, and the path after it is made absolute all
    // the same.
    const CSourceKind& kind = SourceKindOf("journal:logs/app.journal");
    EXPECT_EQ(kind.KeptName("journal:logs/app.journal").toStdString(),
        "journal:" + Here() + "/logs/app.journal");
    EXPECT_EQ(kind.ShownName("journal:logs/app.journal").toStdString(),
        "journal: " + Here() + "/logs/app.journal");
}

TEST_F(SourceRegistryTest, ALogWithRotationsIsShownWithTheirCountAndKeptByItsFullPath)
{
    for (const char* name : { "app.log", "app.log.1", "app.log.2.gz", "app.log-20261224",
             "app.log.old", "other.log.1" })
        std::ofstream(name) << "text\n";
    const QByteArray name = "rotations:app.log";
    const CSourceKind& kind = SourceKindOf(name);
    // Three of the files count: .1, .2.gz and the dated one. The live file, the .old copy and the
    // rotation of another log do not.
    EXPECT_EQ(kind.ShownName(name).toStdString(), Here() + "/app.log with 3 rotations");
    EXPECT_EQ(kind.KeptName(name).toStdString(), "rotations:" + Here() + "/app.log");
    EXPECT_EQ(kind.SameLogKey(name), kind.KeptName(name));
    EXPECT_FALSE(kind.NamedInFull(name));
    // Keeping a name makes it full: the relative one given is not, but what KeptName() returns for
    // it is.
    EXPECT_TRUE(kind.NamedInFull(kind.KeptName(name)));
    EXPECT_TRUE(kind.Reopenable());
}

TEST_F(SourceRegistryTest, TwoNamesOfOneLocalFileAreOneLog)
{
    std::ofstream("app.log") << "local\n";
    ASSERT_TRUE(QFile::link(QStringLiteral("app.log"), QStringLiteral("current.log")));
    const CSourceKind& kind = SourceKindOf("current.log");
    EXPECT_EQ(&kind, &LocalFileKind());
    // The key follows the link to the file behind it, so both names give one key, while KeptName()
    // leaves the link's name as it is.
    EXPECT_EQ(kind.SameLogKey("current.log"),
        kind.SameLogKey(QByteArray::fromStdString(Here()) + "/app.log"));
    EXPECT_NE(kind.KeptName("current.log"), kind.KeptName("app.log"))
        << "the name the user gave is the one kept";
    EXPECT_EQ(kind.MakeFeed("current.log", {}), nullptr) << "the document reads it itself";
}

TEST_F(SourceRegistryTest, ALocalNameKeepsBytesThatAreNotUtf8)
{
    // A lone byte e9 is not valid UTF-8. Turning the name into a QString and back would replace
    // it, and the result would no longer name the file.
    const QByteArray name("caf\xe9.log");
    // The second name ends in .gz, so the archive kind is held to the same rule as the plain file.
    for (const QByteArray& given : { name, name + ".gz" }) {
        const CSourceKind& kind = SourceKindOf(given);
        EXPECT_EQ(kind.KeptName(given), QByteArray::fromStdString(Here()) + '/' + given);
    }
}

} // namespace
