/*
 * Tests the log size cap along both of its paths, the free functions that read and write the
 * stored number and the settings dialog that shows and saves it. The cases plant raw file text
 * through SettingsStore, then look at what the reader returns or what the dialog displays. The two
 * paths differ on purpose: the reader hands back an oversized number untouched, while the dialog
 * holds it to 1 to 2048 and shows a note. The fixture wipes the store around each test, so no test
 * sees another's values.
 */
#include "settings/LogCap.h"

#include "SettingsStore.h"
#include "settings/SettingsDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LogCapTest : public ::testing::Test
{
protected:
    void SetUp() override { SettingsStore::Wipe(); }
    void TearDown() override { SettingsStore::Wipe(); }
};

// The forms a user writes into the file by hand, where a first run leaves other sections.
TEST_F(LogCapTest, TheSettingIsReadInTheFormsTheFileMayHold)
{
    const struct
    {
        const char* Name;
        const char* File;
        std::uint32_t MiB;
    } cases[] = {
        { "nothing stored", "", MOST_LOG_MIB },
        { "a number at the top", "MaxLogMiB=512\n[RecentFiles]\nsize=0\n", 512 },
        { "a number under [General]", "[RecentFiles]\nsize=0\n[General]\nMaxLogMiB=64\n", 64 },
        { "hexadecimal at the top", "MaxLogMiB=dword:00000400\n", 1024 },
        { "hexadecimal beside the colours",
            "[Software]\nOrvane\\Skimtrail\\MaxLogMiB=dword:00000200\n", 512 },
        { "more than a log holds, kept as it is for the dialog to say so",
            "MaxLogMiB=dword:ffffffff\n", 0xFFFFFFFF },
        { "not a number", "MaxLogMiB=-5\n", MOST_LOG_MIB },
    };
    for (const auto& c : cases) {
        // WriteRaw sets the whole file text for a case. The dword forms are hexadecimal, so
        // 00000400 reads as 4 * 256 = 1024, and -5 falls back to the same value as an absent
        // entry.
        SettingsStore::WriteRaw(c.File);
        EXPECT_EQ(ReadMaxLogMiB(), c.MiB) << c.Name;
    }
}

TEST_F(LogCapTest, WhatIsWrittenIsReadBack)
{
    WriteMaxLogMiB(300);
    EXPECT_EQ(ReadMaxLogMiB(), 300u);
    EXPECT_EQ(SettingsStore::RawValue(QStringLiteral("MaxLogMiB")), QStringLiteral("300"));
}

QSpinBox& CapBox(dlgSettings& dialog)
{
    auto* box = dialog.findChild<QSpinBox*>(QStringLiteral("IDC_MAX_LOG_MIB"));
    EXPECT_NE(box, nullptr);
    return *box;
}

// The dialog shows the cap within what a log holds, says so of a stored number beyond it, and
// its Save stores the number shown.
TEST_F(LogCapTest, TheSettingsDialogShowsAndSavesTheCap)
{
    const struct
    {
        const char* Name;
        const char* File;
        int Shown;
        bool Told;
    } cases[] = {
        { "nothing stored", "", 2048, false },
        { "in range", "MaxLogMiB=100\n", 100, false },
        { "beyond what a log holds", "MaxLogMiB=dword:ffffffff\n", 2048, true },
        { "nothing held", "MaxLogMiB=0\n", 2048, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SettingsStore::WriteRaw(c.File);
        dlgSettings dialog;
        // isVisible() is false for a child of a window that was not shown, so without this the
        // note could not be seen to appear.
        dialog.show();
        QSpinBox& box = CapBox(dialog);
        EXPECT_EQ(box.minimum(), 1);
        EXPECT_EQ(box.maximum(), 2048);
        // A stored 0 is below the minimum of 1, yet it shows as 2048 and not as 1.
        EXPECT_EQ(box.value(), c.Shown);
        auto* note = dialog.findChild<QLabel*>(QStringLiteral("IDC_MAX_LOG_NOTE"));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->isVisible(), c.Told);
        if (c.Told) {
            EXPECT_TRUE(note->text().contains(QStringLiteral("1 to 2048 MiB")))
                << note->text().toStdString();
        }
    }

    dlgSettings dialog;
    dialog.show();
    CapBox(dialog).setValue(5000);
    EXPECT_EQ(CapBox(dialog).value(), 2048) << "a number typed past the most is held to it";
    CapBox(dialog).setValue(700);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDC_SAVE")), Qt::LeftButton);
    EXPECT_EQ(ReadMaxLogMiB(), 700u);
}

} // namespace
