#include "shell/FrameMenu.h"

#include "command/CommandActions.h"
#include "resources/MenuTables.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusTipEvent>

CFrameMenu::CFrameMenu(int menuId, const CCommandActions& actions, QWidget* parent)
    : QObject(parent)
    , m_nMenuId(menuId)
{
    for (const MenuPopupDef& popupDef : MenuTable(menuId)) {
        auto* popup = new QMenu(QString::fromLatin1(popupDef.Text), parent);
        actions.AddItems(popup, popupDef);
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
