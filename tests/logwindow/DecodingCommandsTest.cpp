/*
 * Runs the colour code and encoding commands of a log window on a small file with terminal colour
 * sequences. The results are read from three places: the pixels of the grabbed log pane, the text
 * in the document's store, and the check marks of the commands.
 */
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "resources/ResourceIds.h"
#include "view/SkimtrailView.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// A log window over a log whose first word has a red background by its colour codes.
class DecodingCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("app.log"));
        QFile file(path);
        const QByteArray text = "\x1B[41mred\x1B[0m back\n";
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        // Closing writes out buffered bytes, so the document opened next reads the whole text.
        file.close();
        auto document = std::make_unique<CSkimtrailDoc>();
        ASSERT_TRUE(document->OnOpenDocument(path));
        m_window = std::make_unique<CLogWindow>(std::move(document));
        m_window->resize(400, 200);
    }

    bool ShowsRedBack() const
    {
        const QImage image = m_window->LogPane()->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // An exact match on the opaque colour ignores pixels blended at the edges of
                // letters; one plain background pixel is enough.
                if (image.pixel(x, y) == qRgb(0xCD, 0, 0))
                    return true;
            }
        }
        return false;
    }
    std::string Stored() const
    {
        const CTextStore& store = m_window->Document()->Store;
        return std::string(store.TextRange(0, store.TextSize()));
    }

    // Declared before the window so that it is destroyed after it, and the directory is removed
    // once the document is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<CLogWindow> m_window;
};

TEST_F(DecodingCommandsTest, HiddenCodesDrawThePlainTextOfTheSameStore)
{
    // Proves that the pixel search can find the red, without which its absence after the command
    // would mean nothing.
    ASSERT_TRUE(ShowsRedBack());
    EXPECT_TRUE(m_window->Commands().StateOf(ID_COLOUR_CODES_COLOURS)->Checked);
    ASSERT_TRUE(m_window->Commands().Run(ID_COLOUR_CODES_HIDDEN));
    EXPECT_FALSE(ShowsRedBack());
    // The file has 18 bytes, 9 of them colour codes, and the store holds the other 9.
    EXPECT_EQ(Stored(), "red back\n");
    EXPECT_TRUE(m_window->Commands().StateOf(ID_COLOUR_CODES_HIDDEN)->Checked);
    EXPECT_FALSE(m_window->Commands().StateOf(ID_COLOUR_CODES_COLOURS)->Checked);
}

TEST_F(DecodingCommandsTest, EachEncodingItemIsCheckedWhileTheLogIsReadSo)
{
    EXPECT_TRUE(m_window->Commands().StateOf(ID_ENCODING_UTF8)->Checked);
    // The bytes are not UTF-16 text, but the command must still succeed; just the check marks are
    // compared, not the characters.
    ASSERT_TRUE(m_window->Commands().Run(ID_ENCODING_UTF16BE));
    EXPECT_TRUE(m_window->Commands().StateOf(ID_ENCODING_UTF16BE)->Checked);
    EXPECT_FALSE(m_window->Commands().StateOf(ID_ENCODING_UTF8)->Checked);
    EXPECT_FALSE(m_window->Commands().StateOf(ID_ENCODING_OTHER)->Checked);
}

} // namespace
