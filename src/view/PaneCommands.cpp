/*
 * Binds command ids to lambdas that act on one pane and its document's store. The constructor
 * registers them all, many with a second lambda that works out whether the command is enabled or
 * checked from the pane or store at the time it is called, so no state is cached here. The lambdas
 * capture this object and the store by reference. The object must therefore stay at its address
 * for as long as the handlers can run.
 */
#include "view/PaneCommands.h"

#include "document/SkimtrailDoc.h"
#include "find/FindCommand.h"
#include "resources/ResourceIds.h"
#include "settings/HighlightDlg.h"
#include "settings/SettingsKey.h"
#include "textstore/TextStore.h"
#include "view/SelectionCopy.h"
#include "view/SkimtrailView.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

CPaneCommands::CPaneCommands(CSkimtrailView& pane)
    : m_pane(pane)
{
    // The handlers go on using this store after the constructor returns, so the pane's document
    // must not be replaced or destroyed while they are in use.
    CTextStore& store = pane.GetDocument()->Store;
    // Going to the next or previous tag stops at marks as well, so either kind enables it, while
    // clearing tags needs a tag.
    const auto anyStop = [this, &store](CommandState& state) {
        state.Enabled = store.CountMarked(MARK_TAG) > 0 || !m_pane.Marks().All().empty();
    };
    const auto anyTag
        = [&store](CommandState& state) { state.Enabled = store.CountMarked(MARK_TAG) > 0; };
    const auto anySelection = [&store](CommandState& state) {
        std::int32_t extent = 0;
        store.GetSelection(nullptr, &extent);
        state.Enabled = extent > 0;
    };
    m_handlers.Add(
        ID_CLEAR_TAGS,
        [this, &store] {
            // This clears the store's tags and leaves the pane's marks, so the next and previous
            // commands can stay enabled afterwards.
            store.ClearMarks(MARK_TAG);
            m_pane.repaint();
        },
        anyTag);
    m_handlers.Add(
        ID_CLEAR_SELECTION,
        [this, &store] {
            store.SetSelection(0, 0);
            m_pane.repaint();
        },
        anySelection);
    m_handlers.Add(
        ID_VIEW_WORD_WRAP, [this] { ToggleWordWrap(); },
        [this](CommandState& state) {
            state.Checked = m_pane.IsWordWrap();
            state.Checkable = true;
        });
    m_handlers.Add(ID_HIGHLIGHTING, [] {
        // Without a parent, as the rules concern every log; a Save reaches every view.
        dlgHighlighting dialog;
        dialog.exec();
    });
    m_handlers.Add(
        ID_EDIT_COPY,
        [this, &store] {
            CopySelection(store, m_pane.Rows(), m_pane.GetDocument()->FilePath,
                QClipboard::Clipboard, &m_pane);
        },
        anySelection);
    m_handlers.Add(
        ID_EDIT_SELECT_ALL,
        [this, &store] {
            // The extent is the last offset less the first: 100 bytes give 99, and an empty log is
            // held at 0. One byte would also give 0, which means no selection, hence the command
            // needs more than one.
            store.SetSelection(
                0, static_cast<std::int32_t>(std::max<std::int64_t>(0, store.TextSize() - 1)));
            m_pane.repaint();
            // As a drag does, so that a middle click pastes it elsewhere.
            CopySelection(store, m_pane.Rows(), m_pane.GetDocument()->FilePath,
                QClipboard::Selection, nullptr);
        },
        [&store](CommandState& state) { state.Enabled = store.TextSize() > 1; });
    m_handlers.Add(
        ID_NEXT_TAG, [this] { m_pane.GoToTag(true); }, anyStop);
    m_handlers.Add(
        ID_PREV_TAG, [this] { m_pane.GoToTag(false); }, anyStop);
    m_handlers.Add(
        ID_INSERT_MARK, [this] { m_pane.InsertMark(); },
        [&store](CommandState& state) { state.Enabled = store.LineCount > 0; });
    // The three find commands have no state lambda, so nothing here ties them to what the log
    // holds.
    m_handlers.Add(ID_FIND, [this] { RunFindCommand(m_pane.FindHandler()); });
    m_handlers.Add(ID_FIND_NEXT, [this] { m_pane.FindAgain(true); });
    m_handlers.Add(ID_FIND_PREVIOUS, [this] { m_pane.FindAgain(false); });
    m_handlers.Add(
        ID_GOTO_LINE, [this] { AskForLine(); },
        [&store](CommandState& state) { state.Enabled = store.LineCount > 0; });
    m_handlers.Add(
        ID_FOLLOW_END,
        [this] {
            if (m_pane.IsFollowing())
                m_pane.HoldView();
            else
                m_pane.FollowEnd();
        },
        [this](CommandState& state) {
            state.Checked = m_pane.IsFollowing();
            state.Checkable = true;
        });
}

void CPaneCommands::ToggleWordWrap()
{
    // The setting is written from what the pane reports after the change, so it records the mode
    // the pane took.
    m_pane.SetWordWrap(!m_pane.IsWordWrap());
    // The last choice is the one new windows start with.
    CSettingsKey::WriteDwordAt(
        HKEY_CURRENT_USER, SETTINGS_BASE_PATH, WORD_WRAP_VALUE, m_pane.IsWordWrap() ? 1 : 0);
}

void CPaneCommands::AskForLine()
{
    const CTextStore& store = m_pane.GetDocument()->Store;
    // Numbers count from 1 at the log line held.Start. With 1000 lines dropped, TopLine 20 and
    // Start 1000, the top line is 1000 + 20 - 1000 + 1 = 21.
    const CSkimtrailView::HeldNumbers held = m_pane.CurrentFileNumbers();
    // The top line's number when it is one of the current file's, else that file's first.
    const std::int64_t top = store.DroppedLines + m_pane.TopLine() - held.Start + 1;
    QInputDialog dialog(&m_pane);
    dialog.setObjectName(QStringLiteral("IDD_GOTO_LINE"));
    dialog.setWindowTitle(QStringLiteral("Go to Line"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(QStringLiteral("Line number (%1 - %2):").arg(held.First).arg(held.Last));
    // A top line from before the current file gives a number below held.First, which is raised to
    // it.
    dialog.setTextValue(QString::number(std::max(top, held.First)));
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        // Eighteen digits always fit in a signed 64-bit number, so what the validator accepts
        // cannot overflow the conversion below. The line edit owns the validator.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{1,18}")), edit));
        edit->selectAll();
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool valid = false;
    const qlonglong number = dialog.textValue().toLongLong(&valid);
    // The number goes on as typed, even when it lies outside the range in the label.
    if (valid)
        m_pane.GoToLine(number);
}
