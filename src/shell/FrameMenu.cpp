#include "shell/FrameMenu.h"

#include "resources/MenuTables.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusTipEvent>

CFrameMenu::CFrameMenu(int menuId, QWidget* parent)
    : QObject(parent)
    , m_nMenuId(menuId)
{
    for (const MenuPopupDef& popupDef : MenuTable(menuId)) {
        auto* popup = new QMenu(QString::fromLatin1(popupDef.Text), parent);
        for (const MenuItemDef& item : popupDef.Items) {
            if (item.Command == 0) {
                popup->addSeparator();
                continue;
            }
            QAction* action
                = MakeCommandAction(item.Command, QString::fromLatin1(item.Text), popup);
            popup->addAction(action);
            connect(action, &QAction::triggered, this,
                [this, command = item.Command] { Q_EMIT CommandTriggered(command); });
        }
        connect(
            popup, &QMenu::aboutToShow, this, [this, popup] { Q_EMIT PopupAboutToShow(popup); });
        connect(
            popup, &QMenu::aboutToHide, this, [this, popup] { Q_EMIT PopupAboutToHide(popup); });
        popup->installEventFilter(this);
        m_popups.append(popup);
    }
}

bool CFrameMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Qt gives the prompt of enabled items only, and over the rest blanks the pane or leaves
    // the last prompt; a greyed item still tells what it would do, and a separator shows
    // nothing. Sent once the menu has handled the move, so that the menu's own blank does not
    // overwrite it.
    if (event->type() != QEvent::MouseMove)
        return false;
    const auto* popup = static_cast<QMenu*>(watched);
    QAction* item = popup->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    m_pItemUnderPointer = item;
    if (item && item->isEnabled() && !item->isSeparator())
        return false;
    const QString prompt = item && !item->isSeparator() ? item->statusTip() : QString();
    QMetaObject::invokeMethod(
        this,
        [this, item, prompt] {
            // The pointer may have gone on to another item meanwhile.
            if (m_pItemUnderPointer != item)
                return;
            if (auto* frame = qobject_cast<QWidget*>(parent())) {
                QStatusTipEvent tip(prompt);
                QCoreApplication::sendEvent(frame, &tip);
            }
        },
        Qt::QueuedConnection);
    return false;
}

QAction* CFrameMenu::MakeCommandAction(int command, const QString& text, QObject* parent)
{
    // Text after a tab is shown as the key at the right edge; the key itself is bound by
    // the frame's key table, not by the menu.
    auto* action = new QAction(text, parent);
    action->setData(command);
    action->setStatusTip(LoadPrompt(command));
    return action;
}

int CFrameMenu::CommandOf(const QAction* action)
{
    return action->data().toInt();
}

QAction* CFrameMenu::FindCommand(const QMenu* popup, int command)
{
    const QList<QAction*> actions = popup->actions();
    for (QAction* action : actions) {
        if (CommandOf(action) == command)
            return action;
    }
    return nullptr;
}
