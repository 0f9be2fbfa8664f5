/*
 * Checks how the stored TimeColumn word becomes a ColumnTimes value, and that the settings dialog
 * shows that value and saves a new one.
 */
#include "settings/ColumnTimes.h"

#include "SettingsStore.h"
#include "settings/SettingsDlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ColumnTimesTest : public ::testing::Test
{
protected:
    // Wiped on both sides, so that no entry leaks in from an earlier test or out to a later one.
    void SetUp() override { SettingsStore::Wipe(); }
    void TearDown() override { SettingsStore::Wipe(); }
};

TEST_F(ColumnTimesTest, TheSettingIsReadAsStoredAndAnythingElseAsWritten)
{
    const struct
    {
        const char* Name;
        const char* File;
        ColumnTimes Times;
    } cases[] = {
        { "nothing stored", "", ColumnTimes::AsWritten },
        { "local", "TimeColumn=local\n", ColumnTimes::Local },
        { "utc", "TimeColumn=utc\n", ColumnTimes::Utc },
        { "written", "TimeColumn=written\n", ColumnTimes::AsWritten },
        { "from a newer version", "TimeColumn=tai\n", ColumnTimes::AsWritten },
    };
    for (const auto& c : cases) {
        SettingsStore::WriteRaw(c.File);
        // An unknown word such as "tai" gives the same value as no entry at all.
        EXPECT_EQ(ReadColumnTimes(), c.Times) << c.Name;
    }
}

TEST_F(ColumnTimesTest, TheSettingsDialogShowsAndSavesIt)
{
    SettingsStore::WriteRaw("TimeColumn=utc\n");
    dlgSettings dialog;
    dialog.show();
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("IDC_COLUMN_TIMES"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("In UTC"));
    // Index 1 is the entry for local times.
    box->setCurrentIndex(1);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDC_SAVE")), Qt::LeftButton);
    EXPECT_EQ(ReadColumnTimes(), ColumnTimes::Local);
    // The raw word is checked too, since a reader and writer sharing a wrong word would still
    // agree.
    EXPECT_EQ(SettingsStore::RawValue(QStringLiteral("TimeColumn")), QStringLiteral("local"));
}

} // namespace
