/*
 * Checks which lines of a log raise an alert, and with which rule, line number and text. SetUp
 * saves the highlight rules, and Open connects a recorder that keeps the alerts in m_alerts in the
 * order they come. Append writes to the file and runs one read of the clock, so the alerts can be
 * checked when it returns. The rules live in a shared instance, so TearDown empties it for the
 * next test.
 */
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "settings/HighlightStore.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One log opened in a log window, with the alert rules the test sets, and what it alerted.
class LineAlerts : public ::testing::Test
{
protected:
    struct SAlert
    {
        std::string Pattern;
        std::int64_t Line;
        std::string Text;
        // Lets a test compare whole vectors of alerts, order included.
        bool operator==(const SAlert&) const = default;
    };

    void SetUp() override
    {
        HighlightRule error { "ERROR" };
        error.Alert = true;
        HighlightRule disk { "disk" };
        disk.Alert = true;
        // INFO is saved without Alert, so a line that matches it alone must stay quiet.
        CHighlightNotice::Instance().Save({ { "INFO" }, error, disk });
    }
    void TearDown() override { CHighlightNotice::Instance().Save({}); }

    void Open(const char* contents, int backgroundAfterMs = 500)
    {
        m_path = m_dir.filePath(QStringLiteral("app.log"));
        Write(contents, QIODevice::WriteOnly);
        auto document = std::make_unique<CSkimtrailDoc>();
        // Has to be set before the open that it governs.
        document->BackgroundAfterMs = backgroundAfterMs;
        ASSERT_TRUE(document->OnOpenDocument(m_path));
        m_window = std::make_unique<CLogWindow>(std::move(document));
        QObject::connect(&m_window->Alerts(), &CLineAlerts::Alerted,
            [this](const HighlightRule& rule, std::int64_t line, const QString& text) {
                m_alerts.push_back({ rule.Pattern, line, text.toStdString() });
            });
    }
    void Append(const char* text)
    {
        Write(text, QIODevice::Append);
        m_window->Clock().Read();
    }
    void Write(const char* text, QIODevice::OpenMode mode)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(mode));
        file.write(text);
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<CLogWindow> m_window;
    std::vector<SAlert> m_alerts;
};

TEST_F(LineAlerts, TheFirstReadAlertsNobody)
{
    Open("ERROR old news\nINFO disk\n");
    m_window->Clock().Read();
    EXPECT_TRUE(m_alerts.empty());
}

TEST_F(LineAlerts, AFirstReadInTheBackgroundAlertsNobody)
{
    Open("ERROR old news\nINFO disk\n", 0);
    // A busy machine may let the read end before the open returns: then it is done already.
    QSignalSpy done(m_window->Document(), &CSkimtrailDoc::FirstReadDone);
    if (m_window->Document()->IsReading()) {
        ASSERT_TRUE(done.wait(5000));
    }
    Append("ERROR new\n");
    // Lines count from 0: the two old lines are 0 and 1, so the new one is 2.
    const std::vector<SAlert> expected { { "ERROR", 2, "ERROR new" } };
    EXPECT_EQ(m_alerts, expected);
}

TEST_F(LineAlerts, EachArrivedLineAlertsForEveryAlertRuleItMatches)
{
    Open("ERROR old news\n");
    Append("INFO fine\nERROR disk full\r\nall well\n");
    // A line that matches two rules alerts once for each, in the order of the rules, and the
    // carriage return is not part of its text.
    const std::vector<SAlert> expected { { "ERROR", 2, "ERROR disk full" },
        { "disk", 2, "ERROR disk full" } };
    EXPECT_EQ(m_alerts, expected);
}

TEST_F(LineAlerts, ALineWrittenInPiecesAlertsOnceWhenItEnds)
{
    Open("start\n");
    Append("ERR");
    Append("OR half");
    EXPECT_TRUE(m_alerts.empty());
    Append(" done\nnext");
    Append(" line\n");
    const std::vector<SAlert> expected { { "ERROR", 1, "ERROR half done" } };
    EXPECT_EQ(m_alerts, expected);
}

TEST_F(LineAlerts, ARuleThatOnlyColoursAlertsNobody)
{
    // Replaces the rules of SetUp, so ERROR is now a rule without Alert.
    CHighlightNotice::Instance().Save({ { "ERROR" } });
    Open("");
    Append("ERROR\n");
    EXPECT_TRUE(m_alerts.empty());
}

} // namespace
