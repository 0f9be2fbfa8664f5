#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// Shows notices on the desktop through the freedesktop notification service
// (org.freedesktop.Notifications) on a D-Bus connection, and runs a notice's action when the
// user clicks it. Every call is asynchronous: without a bus, or with no service on it, a
// notice is lost and nothing waits. The session bus is reached at the first notice, not at
// start.
class CDesktopNotices : public QObject
{
    Q_OBJECT

public:
    // On the session bus.
    explicit CDesktopNotices(QObject* parent = nullptr);
    // On a bus of the caller's (tests run one of their own).
    explicit CDesktopNotices(const QDBusConnection& bus, QObject* parent = nullptr);

    // summary and body are plain text; onClick runs when the user clicks the notice.
    void Show(const QString& summary, const QString& body, std::function<void()> onClick);

private Q_SLOTS:
    // The bus's signals reach named slots only.
    void OnActionInvoked(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);

private:
    // The bus, reached and listened to on first use; false without one.
    bool Connect();

    std::function<QDBusConnection()> m_reach;
    QDBusConnection m_bus;
    bool m_reached = false;
    // What a click on each notice shown does, by the service's id of it.
    QHash<uint, std::function<void()>> m_clicks;
};
