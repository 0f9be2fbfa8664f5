#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QEvent;
class QMenu;
class QWidget;

// The popups of one menu resource, built from its table: one action per item, each carrying
// its command number as data and the command's prompt as status tip. The popups are Qt
// children of the parent widget given; this object only keeps the list.
class CFrameMenu : public QObject
{
    Q_OBJECT

public:
    CFrameMenu(int menuId, QWidget* parent);

    int MenuId() const { return m_nMenuId; }
    const QList<QMenu*>& Popups() const { return m_popups; }

    // An action for one command with the prompt of that command as status tip.
    static QAction* MakeCommandAction(int command, const QString& text, QObject* parent);
    // The command an action of these menus stands for; 0 for separators and other actions.
    static int CommandOf(const QAction* action);
    // The first action of popup that carries command, or null.
    static QAction* FindCommand(const QMenu* popup, int command);

Q_SIGNALS:
    void CommandTriggered(int command);
    // Sent as a popup opens, before it is drawn: the time to fill in its items and states.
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
