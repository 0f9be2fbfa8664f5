/*
 * Checks that a desktop notice goes out over D-Bus without blocking its caller, and that a click
 * signalled back runs the notice's action. The fixture starts a private dbus-daemon for each test,
 * reads the address it prints and opens named connections to it, one for a fake service and one
 * for the notices under test. The fake service lives in the test's own thread, so its slot runs
 * only while a wait spins the Qt event loop. The last test needs no daemon, as it connects to a
 * socket that does not exist.
 */
#include "notify/DesktopNotices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>
#include <vector>

namespace {

// A notification service as the desktop runs one, that keeps the notices it is asked to show.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct SCall
    {
        QString App;
        QString Summary;
        QString Body;
        QStringList Actions;
    };
    std::vector<SCall> Calls;

public Q_SLOTS:
    uint Notify(const QString& app, uint, const QString&, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap&, int)
    {
        Calls.push_back({ app, summary, body, actions });
        // Ids start at 41 for the first notice, so an id cannot be mistaken for an index or a
        // count; the click test relies on this number.
        return static_cast<uint>(Calls.size()) + 40;
    }
};

// A bus of the test's own, with no service on it but what the test registers.
class DesktopNotices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The socket is made in the temporary directory, and the policy lets any connection own
        // any name, which the fake service needs to register the notification name.
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                                  "Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/"
                                  "busconfig.dtd\"><busconfig><type>session</type>"
                                  "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\" "
                                  "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow "
                                  "own=\"*\"/></policy></busconfig>")
                       .arg(m_dir.path())
                       .toUtf8());
        file.close();
        // With --nofork the daemon stays the process that QProcess started, so TearDown can
        // terminate it; the printed address is the only way to learn where it listens.
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                QStringLiteral("--nofork") });
        ASSERT_TRUE(m_daemon.waitForStarted(5000)) << "dbus-daemon (Debian's dbus-daemon) "
                                                      "cannot start: "
                                                   << m_daemon.errorString().toStdString();
        ASSERT_TRUE(m_daemon.waitForReadyRead(5000)) << "dbus-daemon printed no address";
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    void TearDown() override
    {
        // Connection names are shared by the whole process. Left registered, "client" would give
        // the next test the old connection to a daemon that has ended.
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    QDBusConnection Connect(const QString& name) const
    {
        return QDBusConnection::connectToBus(m_address, name);
    }
    // Registers the fake service on a connection of its own, as the desktop's would be.
    QDBusConnection Serve(FakeNotifications& service) const
    {
        QDBusConnection bus = Connect(QStringLiteral("service"));
        // EXPECT is used because an ASSERT returns without a value, which a function returning a
        // connection cannot do.
        EXPECT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        EXPECT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
            QDBusConnection::ExportAllSlots));
        return bus;
    }

    // Declared before the daemon, so it is destroyed after it and the socket's directory outlasts
    // the process.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

TEST_F(DesktopNotices, ANoticeReachesTheServiceAndItsClickRunsItsAction)
{
    FakeNotifications service;
    QDBusConnection serviceBus = Serve(service);
    CDesktopNotices notices(Connect(QStringLiteral("client")));
    int clicked = 0;
    notices.Show(QStringLiteral("/var/log/app.log"), QStringLiteral("line 7: <b>ERROR</b> & co"),
        [&clicked] { ++clicked; });
    // The wait runs the event loop, without which the service's slot would not be called.
    ASSERT_TRUE(QTest::qWaitFor([&service] { return !service.Calls.empty(); }, 5000));
    const FakeNotifications::SCall& call = service.Calls[0];
    EXPECT_EQ(call.App, QStringLiteral("Skimtrail"));
    EXPECT_EQ(call.Summary, QStringLiteral("/var/log/app.log"));
    // The log's text never turns into markup.
    EXPECT_EQ(call.Body, QStringLiteral("line 7: &lt;b&gt;ERROR&lt;/b&gt; &amp; co"));
    // "default" is the action key that a notification service reports when the notice itself is
    // clicked.
    EXPECT_TRUE(call.Actions.contains(QStringLiteral("default")));

    // The id comes back asynchronously; a click comes later still.
    QTest::qWait(100);
    const auto invoke = [&serviceBus](uint id, const QString& action) {
        QDBusMessage signal
            = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << action;
        serviceBus.send(signal);
    };
    // First the right id with another action, then the right action with an unknown id: neither
    // may count as a click.
    invoke(41, QStringLiteral("other"));
    invoke(99, QStringLiteral("default"));
    // Nothing is expected to happen, so there is no condition to wait for, only a fixed time in
    // which a wrong call could show.
    QTest::qWait(200);
    EXPECT_EQ(clicked, 0);
    invoke(41, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&clicked] { return clicked == 1; }, 5000));
}

TEST_F(DesktopNotices, WithNoServiceOnTheBusANoticeIsLostAndNothingWaits)
{
    CDesktopNotices notices(Connect(QStringLiteral("client")));
    QElapsedTimer took;
    took.start();
    for (int i = 0; i < 3; ++i)
        notices.Show(QStringLiteral("app.log"), QStringLiteral("line"), [] {});
    // Far below the 25 s that a blocking call waits for its answer.
    EXPECT_LT(took.elapsed(), 5000);
    // Keeps the event loop running while the notices object still exists, so that the bus's error
    // replies are handled within the test.
    QTest::qWait(300);
}

TEST(DesktopNoticesWithoutBus, ANoticeIsLostAndNothingWaits)
{
    QTemporaryDir dir;
    // The directory is new and empty, so the connection fails at once and Show has to cope with a
    // bus that is not connected.
    CDesktopNotices notices(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")),
        QStringLiteral("none")));
    QElapsedTimer took;
    took.start();
    notices.Show(QStringLiteral("app.log"), QStringLiteral("line"), [] {});
    // Far below the 25 s that a blocking call waits for its answer.
    EXPECT_LT(took.elapsed(), 5000);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

} // namespace

#include "DesktopNoticesTest.moc"
