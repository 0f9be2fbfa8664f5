#include "notify/DesktopNotices.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notice's body invokes.
const QString DEFAULT_ACTION = QStringLiteral("default");
// The service decides how long a notice shows.
constexpr int SERVICE_TIMEOUT = -1;

} // namespace

CDesktopNotices::CDesktopNotices(QObject* parent)
    : QObject(parent)
    , m_reach([] { return QDBusConnection::sessionBus(); })
    , m_bus(QString())
{
}

CDesktopNotices::CDesktopNotices(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_reach([bus] { return bus; })
    , m_bus(QString())
{
}

bool CDesktopNotices::Connect()
{
    if (!m_reached) {
        m_reached = true;
        m_bus = m_reach();
        // Any sender: asking the bus who owns the service name would wait for its answer.
        if (m_bus.isConnected()) {
            m_bus.connect(QString(), PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
            m_bus.connect(QString(), PATH, INTERFACE, QStringLiteral("NotificationClosed"), this,
                SLOT(OnNotificationClosed(uint, uint)));
        }
    }
    return m_bus.isConnected();
}

void CDesktopNotices::Show(
    const QString& summary, const QString& body, std::function<void()> onClick)
{
    if (!Connect())
        return;
    QDBusMessage call
        = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("Notify"));
    // Services may read the body as markup: the text of a log stays text.
    call << QStringLiteral("Skimtrail") << uint(0) << QStringLiteral("skimtrail") << summary
         << body.toHtmlEscaped() << QStringList { DEFAULT_ACTION, tr("Show") } << QVariantMap()
         << SERVICE_TIMEOUT;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, onClick = std::move(onClick)](QDBusPendingCallWatcher* finished) {
            const QDBusPendingReply<uint> reply = *finished;
            if (reply.isValid())
                m_clicks.insert(reply.value(), onClick);
            finished->deleteLater();
        });
}

void CDesktopNotices::OnActionInvoked(uint id, const QString& action)
{
    if (action != DEFAULT_ACTION)
        return;
    // Copied out: what it does may show another notice.
    const std::function<void()> click = m_clicks.value(id);
    if (click)
        click();
}

void CDesktopNotices::OnNotificationClosed(uint id, uint)
{
    m_clicks.remove(id);
}
