/*
 * Connects the encoding and colour code menu items to one log. Each action copies the document's
 * current SLogDecoding, changes one member of it and passes the copy to Choose, so picking an
 * encoding keeps the colour code choice and the reverse. Check marks are worked out from
 * document.Decoding() when a command's state is asked for, so nothing here has to be kept in step
 * with the document.
 */
#include "logwindow/DecodingCommands.h"

#include "command/CommandHandlers.h"
#include "document/SkimtrailDoc.h"
#include "document/TextDecoder.h"
#include "resources/ResourceIds.h"

#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct SEncodingItem
{
    int Command;
    const char* Encoding;
};

// Empty: UTF-8, or UTF-16 where the log's mark says so.
constexpr std::array<SEncodingItem, 5> MENU_ENCODINGS { {
    { ID_ENCODING_UTF8, "" },
    { ID_ENCODING_UTF16LE, "UTF-16LE" },
    { ID_ENCODING_UTF16BE, "UTF-16BE" },
    { ID_ENCODING_LATIN1, "ISO-8859-1" },
    { ID_ENCODING_WINDOWS_1252, "windows-1252" },
} };

constexpr std::array<std::pair<int, ColourCodes>, 3> COLOUR_CODE_ITEMS { {
    { ID_COLOUR_CODES_COLOURS, ColourCodes::Colours },
    { ID_COLOUR_CODES_HIDDEN, ColourCodes::Hidden },
    { ID_COLOUR_CODES_RAW, ColourCodes::Raw },
} };

// Decides the check mark of Other...: it is set when the log's encoding matches no item of the
// menu. The comparison is by exact bytes, so the names in the table must be spelled as the
// document stores them.
bool IsMenuEncoding(const QByteArray& encoding)
{
    for (const SEncodingItem& item : MENU_ENCODINGS) {
        if (encoding == item.Encoding)
            return true;
    }
    return false;
}

void Choose(CSkimtrailDoc& document, const SLogDecoding& decoding, QWidget* window,
    const std::function<void()>& repaint)
{
    // When SetDecoding fails, the reason is read from OpenError. The repaint follows in either
    // case, after the box is closed, so the window shows whatever the document now holds.
    if (!document.SetDecoding(decoding))
        QMessageBox::warning(window, QStringLiteral("Encoding"), document.OpenError);
    repaint();
}

void ChooseOtherEncoding(
    CSkimtrailDoc& document, QWidget* window, const std::function<void()>& repaint)
{
    const QStringList names = OtherEncodings();
    // indexOf gives -1 when the log's encoding is not in the list, as with the menu's UTF-16LE;
    // max turns that into 0, so the first name is preselected.
    const auto current = static_cast<int>(
        std::max<qsizetype>(names.indexOf(QString::fromLatin1(document.Decoding().Encoding)), 0));
    bool chosen = false;
    const QString name = QInputDialog::getItem(window, QStringLiteral("Encoding"),
        QStringLiteral("Read %1 as:").arg(document.FilePath), names, current, false, &chosen);
    if (!chosen || name.isEmpty())
        return;
    SLogDecoding decoding = document.Decoding();
    decoding.Encoding = name.toLatin1();
    Choose(document, decoding, window, repaint);
}

} // namespace

QStringList OtherEncodings()
{
    static const char* const names[] = { "ISO-8859-15", "ISO-8859-2", "ISO-8859-5", "ISO-8859-7",
        "windows-1250", "windows-1251", "windows-1253", "KOI8-R", "KOI8-U", "Shift_JIS", "EUC-JP",
        "ISO-2022-JP", "GB18030", "GBK", "Big5", "EUC-KR", "UTF-32LE", "UTF-32BE" };
    QStringList known;
    for (const char* name : names) {
        // The list may be shorter than the table, or even empty, but keeps the table's order.
        if (CTextDecoder::IsKnown(name))
            known.append(QString::fromLatin1(name));
    }
    return known;
}

void AddDecodingCommands(CCommandHandlers& commands, CSkimtrailDoc& document, QWidget* window,
    std::function<void()> repaint)
{
    for (const SEncodingItem& item : MENU_ENCODINGS) {
        // The actions run after this function has returned, so the item and repaint are captured
        // by copy. The document is held by reference and must outlive the commands.
        commands.Add(
            item.Command,
            [&document, window, repaint, item] {
                SLogDecoding decoding = document.Decoding();
                decoding.Encoding = item.Encoding;
                Choose(document, decoding, window, repaint);
            },
            [&document, item](CommandState& state) {
                state.Checked = document.Decoding().Encoding == item.Encoding;
            });
    }
    commands.Add(
        ID_ENCODING_OTHER,
        [&document, window, repaint] { ChooseOtherEncoding(document, window, repaint); },
        [&document](CommandState& state) {
            state.Checked = !IsMenuEncoding(document.Decoding().Encoding);
        });
    for (const auto& [command, codes] : COLOUR_CODE_ITEMS) {
        commands.Add(
            command,
            [&document, window, repaint, codes] {
                SLogDecoding decoding = document.Decoding();
                decoding.Codes = codes;
                Choose(document, decoding, window, repaint);
            },
            [&document, codes](
                CommandState& state) { state.Checked = document.Decoding().Codes == codes; });
    }
}
