/*
 * These tests write and read 32-bit values through CSettingsKey and look at the same settings file
 * from outside through SettingsStore, so both the round trip and the stored form are pinned. The
 * fixture wipes the file and its folder around each test, which lets Created() show whether a call
 * left anything on disk. SettingsStore can also plant, remove or damage contents behind the key's
 * back, and the key is then expected to fall back to the caller's default.
 */
#include "settings/SettingsKey.h"

#include "SettingsStore.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr const char* COLOR_NAMES[] = { "LineBackColor", "LineColor", "NewTextColor",
    "TextBackColor", "TextColor", "SelBackColor", "SelColor", "TagColor" };
// Differs from the values these tests store, so a read that returns it can only have fallen back
// to the default.
constexpr std::uint32_t SENTINEL = 0x00123456;

// Gives the '/'-separated form of SettingsStore::BASE_PATH plus a value name, as QSettings
// addresses it: "TextColor" becomes "Software/Orvane/Skimtrail/TextColor".
QString BaseKey(const char* name)
{
    return QStringLiteral("Software/Orvane/Skimtrail/") + QLatin1String(name);
}

class SettingsKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore::Wipe();
        key.SetBasePath(SettingsStore::BASE_PATH);
    }
    void TearDown() override { SettingsStore::Wipe(); }

    CSettingsKey key;
};

TEST_F(SettingsKeyTest, FirstRunGivesTheCallersValuesAndCreatesNothing)
{
    for (const char* name : COLOR_NAMES)
        EXPECT_EQ(key.ReadDword("", name, SENTINEL), SENTINEL) << name;
    // Reading alone must not even make the folder.
    EXPECT_FALSE(SettingsStore::Created());
}

TEST_F(SettingsKeyTest, ValuesComeBackWholeAndAreStoredWithTheirType)
{
    struct Case
    {
        std::uint32_t value;
        const char* stored;
    };
    // Zero must not be taken for a missing value, and values with the top bit set must survive
    // without being cut or changed by a sign. The stored form is "dword:" and eight lowercase hex
    // digits.
    const Case cases[] = {
        { 0x00000000, "dword:00000000" },
        { 0x00FF99FF, "dword:00ff99ff" },
        { 0xFF000000, "dword:ff000000" },
        { 0xFFFFFFFF, "dword:ffffffff" },
    };
    for (const Case& c : cases) {
        key.WriteDword("", "TextColor", c.value);
        EXPECT_EQ(key.ReadDword("", "TextColor", SENTINEL), c.value) << c.stored;
        EXPECT_EQ(SettingsStore::RawValue(BaseKey("TextColor")), QString::fromLatin1(c.stored));
    }
}

TEST_F(SettingsKeyTest, ValueOfAnotherTypeOrMalformedGivesTheDefault)
{
    // Only a string of "dword:" and exactly eight hex digits may be accepted. "dword:ff" has too
    // few digits and "dword:0000000ff" has nine. The forms with a plus sign, a space or 0x are
    // eight characters long, so a length check alone would let them through to a lenient number
    // parser.
    const QVariant stored[] = {
        QStringLiteral("red"),
        QStringLiteral("255"),
        QVariant(255),
        QByteArray("\xff\x00\x00\x00", 4),
        QStringList { QStringLiteral("dword:000000ff"), QStringLiteral("dword:000000ff") },
        QStringLiteral("dword:"),
        QStringLiteral("dword:ff"),
        QStringLiteral("dword:0000000ff"),
        QStringLiteral("dword:0000000g"),
        QStringLiteral("dword:+00000ff"),
        QStringLiteral("dword: 00000ff"),
        QStringLiteral("dword:0x0000ff"),
        QStringLiteral("DWORD:000000ff"),
        QStringLiteral(" dword:000000ff"),
    };
    for (const QVariant& value : stored) {
        SettingsStore::PlantValue(BaseKey("TextColor"), value);
        EXPECT_EQ(key.ReadDword("", "TextColor", SENTINEL), SENTINEL)
            << value.toString().toStdString();
    }
}

TEST_F(SettingsKeyTest, ValueRemovedWhileRunningKeepsTheColourTheCallerHolds)
{
    key.WriteDword("", "TextColor", 0x0000FF00);
    std::uint32_t shown = 0x00000000;
    shown = key.ReadDword("", "TextColor", shown);
    ASSERT_EQ(shown, 0x0000FF00u);

    SettingsStore::RemoveValue(BaseKey("TextColor"));
    // The caller passes the colour it holds as the default, so a value that has vanished leaves it
    // as it is. A fixed default here would make the colour jump.
    shown = key.ReadDword("", "TextColor", shown);
    EXPECT_EQ(shown, 0x0000FF00u);
}

TEST_F(SettingsKeyTest, SubKeyJoinsTheBasePathWithOneBackslash)
{
    struct Case
    {
        const char* subKey;
        const char* joinedPath;
    };
    // Null and empty both mean the base path itself, and a leading backslash must not give a
    // doubled one.
    const Case cases[] = {
        { nullptr, "Software\\Orvane\\Skimtrail" },
        { "", "Software\\Orvane\\Skimtrail" },
        { "C", "Software\\Orvane\\Skimtrail\\C" },
        { "\\C", "Software\\Orvane\\Skimtrail\\C" },
        { "C\\D", "Software\\Orvane\\Skimtrail\\C\\D" },
    };
    // Goes up before each write, so no case can pass on what an earlier one stored: null writes 2,
    // the empty sub key writes 3 to the same place, and "\\C" writes 5 over the 4 of "C".
    std::uint32_t value = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subKey == nullptr ? "(null)" : c.subKey);
        key.WriteDword(c.subKey, "Value", ++value);
        EXPECT_EQ(CSettingsKey::ReadDwordAt(HKEY_CURRENT_USER, c.joinedPath, "Value", 0), value);
        EXPECT_EQ(key.ReadDword(c.subKey, "Value", 0), value);
    }
    // Nothing may land one level above the base path.
    EXPECT_EQ(CSettingsKey::ReadDwordAt(HKEY_CURRENT_USER, "Software\\Orvane", "Value", 0), 0u);
}

TEST_F(SettingsKeyTest, BasePathIsTheKeysOwnCopy)
{
    char buffer[] = "Software\\Orvane\\Skimtrail";
    CSettingsKey own;
    own.SetBasePath(buffer);
    // The size includes the terminating null, so the buffer now reads "Elsewhere". Had the key
    // kept the pointer, its write would miss the path that the fixture's key reads below.
    std::memcpy(buffer, "Elsewhere", sizeof "Elsewhere");

    own.WriteDword("", "TextColor", 0x00ABCDEF);
    EXPECT_EQ(key.ReadDword("", "TextColor", 0), 0x00ABCDEFu);
}

TEST_F(SettingsKeyTest, RequestsWithoutAUsableKeyReadTheDefaultAndWriteNothing)
{
    CSettingsKey withoutBase;
    withoutBase.WriteDword("", "TextColor", 7);
    EXPECT_EQ(withoutBase.ReadDword("", "TextColor", SENTINEL), SENTINEL);

    // A name holding either separator would point into a sub key instead of naming a value, so it
    // is refused like a null or empty one.
    for (const char* name :
        { static_cast<const char*>(nullptr), "", "Text/Color", "Text\\Color" }) {
        key.WriteDword("", name, 7);
        EXPECT_EQ(key.ReadDword("", name, SENTINEL), SENTINEL);
    }
    EXPECT_FALSE(SettingsStore::Created());
}

TEST_F(SettingsKeyTest, WritingKeepsWhatOthersStoredMeanwhile)
{
    key.WriteDword("", "TextColor", 0x00000001);
    // Another running copy, or the shell's recent-file list, writes in between.
    SettingsStore::WriteRaw(SettingsStore::ReadRaw()
        + "\n[RecentFileList]\nFile1=/var/log/one.log\nFile2=/var/log/two.log\n");
    // This write has to merge into the file as it stands now. Writing back what the key knew after
    // its first write would drop the two list entries.
    key.WriteDword("", "LineColor", 0x00000002);

    EXPECT_EQ(SettingsStore::RawValue(QStringLiteral("RecentFileList/File1")),
        QStringLiteral("/var/log/one.log"));
    EXPECT_EQ(SettingsStore::RawValue(QStringLiteral("RecentFileList/File2")),
        QStringLiteral("/var/log/two.log"));
    EXPECT_EQ(key.ReadDword("", "TextColor", 0), 1u);
    EXPECT_EQ(key.ReadDword("", "LineColor", 0), 2u);
}

TEST_F(SettingsKeyTest, DamagedStoreGivesDefaultsForWhatCannotBeReadAndTakesWrites)
{
    static const char damaged[] = "[Software]\nOrvane\\Skimtrail\\LineColor=dword:0000ff00\n"
                                  "Orvane\\Skimtrail\\TextColor=dword:0000\xff\x00\x01\n"
                                  "\x00\xfe\xff junk\n[Recent\n";
    // The bytes contain nulls, so the length is given explicitly, less the literal's own
    // terminator. Without it the array would end at the first null.
    SettingsStore::WriteRaw(QByteArray(damaged, sizeof damaged - 1));

    EXPECT_EQ(key.ReadDword("", "TextColor", SENTINEL), SENTINEL);
    EXPECT_EQ(key.ReadDword("", "LineColor", SENTINEL), 0x0000FF00u);

    // A write replaces the unreadable value and leaves the readable neighbour alone.
    key.WriteDword("", "TextColor", 0x00000002);
    EXPECT_EQ(key.ReadDword("", "TextColor", SENTINEL), 0x00000002u);
    EXPECT_EQ(key.ReadDword("", "LineColor", SENTINEL), 0x0000FF00u);
}

TEST_F(SettingsKeyTest, StoreThatCannotBeAFileReadsDefaultsAndDropsWrites)
{
    // Puts a directory where the file belongs, so it can be neither read nor replaced. The write
    // is dropped without an error, and the directory must still be there afterwards.
    ASSERT_TRUE(QDir().mkpath(SettingsStore::FilePath()));

    key.WriteDword("", "TextColor", 0x00000002);
    EXPECT_EQ(key.ReadDword("", "TextColor", SENTINEL), SENTINEL);
    EXPECT_TRUE(QFileInfo(SettingsStore::FilePath()).isDir());
}

} // namespace
