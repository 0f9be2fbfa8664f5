#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class CCommandActions;
class QAction;
class QEvent;
class QMenu;
class QWidget;

// The popups of one menu resource, built from its table out of the window's command actions,
// which the window's other menus share. The popups are Qt children of the parent widget
// given; this object only keeps the list.
class CFrameMenu : public QObject
{
    Q_OBJECT

public:
    CFrameMenu(int menuId, const CCommandActions& actions, QWidget* parent);

    int MenuId() const { return m_nMenuId; }
    const QList<QMenu*>& Popups() const { return m_popups; }

Q_SIGNALS: // Sent as a popup opens, before it is drawn: the time to fill in its items and states.
    void PopupAboutToShow(QMenu* popup);
    void PopupAboutToHide(QMenu* popup);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_nMenuId;
    QList<QMenu*> m_popups;
    // The item of one of the popups that the pointer last moved over, or null.
    QPointer<QAction> m_pItemUnderPointer;
};
