/*
 * Checks that SaveLines writes the chosen lines of a log byte for byte, or returns an error text
 * and leaves the disk as it was. The fixture writes a four-line log and opens it; a test then
 * picks the lines through a selection in the store, a row map that stands in for a filter, and a
 * LinesToSave value. The last test covers the dialog in which that value is chosen.
 */
#include "logwindow/SaveLines.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/SaveLinesDlg.h"
#include "render/RowMap.h"
#include "support/CaseName.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Shows only the lines it is given, as a filter does.
class CSomeLinesMap final : public CRowMap
{
public:
    // The lines must be in ascending order without repeats, because RowAtOrAfter searches them by
    // halves.
    explicit CSomeLinesMap(std::vector<std::int32_t> lines)
        : m_lines(std::move(lines))
    {
    }
    std::int32_t RowCount(const CTextStore& /*store*/) const override
    {
        return static_cast<std::int32_t>(m_lines.size());
    }
    std::int32_t LineOfRow(const CTextStore& /*store*/, std::int32_t row) const override
    {
        return m_lines[static_cast<std::size_t>(row)];
    }
    std::int32_t RowAtOrAfter(const CTextStore& /*store*/, std::int32_t line) const override
    {
        return static_cast<std::int32_t>(
            std::lower_bound(m_lines.begin(), m_lines.end(), line) - m_lines.begin());
    }
    std::int64_t DroppedRows(const CTextStore& /*store*/) const override { return 0; }

private:
    std::vector<std::int32_t> m_lines;
};

// A log whose lines end as Windows ends them, but for the last, which has no line break.
const QByteArray LOG_TEXT = "one\r\ntwo\r\nthree\r\nfour";

struct SaveCase
{
    const char* name;
    LinesToSave which;
    std::vector<std::int32_t> shown;
    // The selection, from its start to its end; none when they are equal.
    std::int32_t selectionStart;
    // Lies before the start for a selection made backwards; the test then passes a negative
    // length, such as 2 - 7 = -5.
    std::int32_t selectionEnd;
    QByteArray saved;
};

// Must stand above SAVE_CASES, which copies it: constants in one file are built in the order they
// are written.
const std::vector<std::int32_t> EVERY_LINE { 0, 1, 2, 3 };

const SaveCase SAVE_CASES[] = {
    { "the whole log", LinesToSave::Whole, { 1 }, 0, 0, LOG_TEXT },
    { "the lines shown", LinesToSave::Shown, { 1, 3 }, 0, 0, "two\r\nfour" },
    { "the lines the selection touches", LinesToSave::Selected, EVERY_LINE, 2, 7,
        "one\r\ntwo\r\n" },
    { "a selection made backwards", LinesToSave::Selected, EVERY_LINE, 7, 2, "one\r\ntwo\r\n" },
    { "the selected lines that show", LinesToSave::Selected, { 0, 2, 3 }, 1, 12,
        "one\r\nthree\r\n" },
};

// Plain TEST_F tests use this fixture too; they must not call GetParam, which has a value only in
// TEST_P tests.
class SaveLinesTest : public ::testing::TestWithParam<SaveCase>
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on an open
    // document.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile file(LogPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(LOG_TEXT), LOG_TEXT.size());
        file.close();
        ASSERT_TRUE(m_document.OnOpenDocument(LogPath()));
    }

    QString LogPath() const { return m_dir.filePath(QStringLiteral("app.log")); }
    QString PathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QByteArray Saved(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    // Declared before the document, so it is destroyed after it and the folder outlives the open
    // log.
    QTemporaryDir m_dir;
    CSkimtrailDoc m_document;
};

TEST_P(SaveLinesTest, WritesTheLinesChosenWithTheLogsLineBreaks)
{
    const SaveCase& c = GetParam();
    ASSERT_TRUE(m_document.Store.SetSelection(c.selectionStart, c.selectionEnd - c.selectionStart));
    const QString path = PathOf("saved.log");
    EXPECT_EQ(
        SaveLines(m_document.Store, CSomeLinesMap(c.shown), c.which, path, m_document.NativePath),
        QString());
    EXPECT_EQ(Saved(path), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Lines, SaveLinesTest, ::testing::ValuesIn(SAVE_CASES), CaseName());

TEST_F(SaveLinesTest, RefusesToWriteOverTheLogItselfWhateverItIsCalled)
{
    // The link has another name but leads to the same file, so comparing paths as text would not
    // be enough to refuse it.
    ASSERT_TRUE(QFile::link(LogPath(), PathOf("link.log")));
    for (const QString& path : { LogPath(), PathOf("link.log") }) {
        EXPECT_EQ(SaveLines(m_document.Store, CSomeLinesMap(EVERY_LINE), LinesToSave::Whole, path,
                      m_document.NativePath),
            QStringLiteral("Cannot save lines to %1: it is the log itself, which is only ever "
                           "read.")
                .arg(path));
    }
    EXPECT_EQ(Saved(LogPath()), LOG_TEXT);
}

TEST_F(SaveLinesTest, AFileThatCannotBeWrittenIsNamedWithTheReasonAndNothingIsLeft)
{
    const QString path = PathOf("no-such-folder/saved.log");
    const QString error = SaveLines(m_document.Store, CSomeLinesMap(EVERY_LINE), LinesToSave::Whole,
        path, m_document.NativePath);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot save lines to %1: ").arg(path)))
        << error.toStdString();
    // Longer than the bare message, so some reason is given; its words come from outside the test
    // and are not compared.
    EXPECT_GT(error.size(), QStringLiteral("Cannot save lines to %1: .").arg(path).size());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SaveLinesTest, WithoutASelectionThereAreNoSelectedLinesToSave)
{
    const QString path = PathOf("saved.log");
    EXPECT_EQ(SaveLines(m_document.Store, CSomeLinesMap(EVERY_LINE), LinesToSave::Selected, path,
                  m_document.NativePath),
        QStringLiteral("Cannot save lines to %1: no lines are selected.").arg(path));
    // The refusal must come before the file is created, or an empty one would be left behind.
    EXPECT_FALSE(QFile::exists(path));
}

// The last constructor argument tells whether there is a selection. It adds the choice but does
// not preselect it: the lines shown stay the default either way.
TEST(SaveLinesDialogTest, OffersTheSelectedLinesOnlyWithASelectionAndTheLinesShownAtFirst)
{
    const CSaveLinesDialog without(nullptr, QString(), false);
    EXPECT_FALSE(without.OffersSelected());
    EXPECT_EQ(without.Which(), LinesToSave::Shown);
    CSaveLinesDialog with(nullptr, QString(), true);
    EXPECT_TRUE(with.OffersSelected());
    EXPECT_EQ(with.Which(), LinesToSave::Shown);
    with.SetWhich(LinesToSave::Selected);
    EXPECT_EQ(with.Which(), LinesToSave::Selected);
    EXPECT_EQ(with.acceptMode(), QFileDialog::AcceptSave);
}

} // namespace
