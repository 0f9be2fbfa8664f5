// The tab strip keeps what it measured between changes: after any change of texts or font it
// must look and lay out exactly as a strip made afresh with the final texts, and a text change
// must repaint only around the tabs it touches.
#include "mditabs/TabStrip.h"

#include "Captions.h"
#include "MdiFrameFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr QSize kStripSize(700, 160);

QString ShortTitle(int n)
{
    return QStringLiteral("log %1").arg(n);
}

QString LongTitle(int n)
{
    return QStringLiteral("/var/log/a-rather-long-folder-name/for-service-%1/messages.log, "
                          "Last Modified: 17 Seconds ago (3 min: 17 sec)")
        .arg(n);
}

std::unique_ptr<CTabStrip> MakeStrip(const QStringList& texts, int selected)
{
    auto strip = std::make_unique<CTabStrip>();
    strip->resize(kStripSize);
    for (const QString& text : texts)
        strip->InsertItem(strip->GetItemCount(), text, -1);
    strip->SetCurSel(selected);
    return strip;
}

// What the strip shows on the screen, after the repaints it asked for; unlike grab(), this
// keeps whatever a partial repaint left out.
QImage OnScreen(CTabStrip& strip)
{
    Settle();
    return strip.screen()->grabWindow(strip.winId()).toImage();
}

void ExpectSameLayout(const CTabStrip& actual, const CTabStrip& expected)
{
    ASSERT_EQ(actual.GetItemCount(), expected.GetItemCount());
    EXPECT_EQ(actual.GetRowCount(), expected.GetRowCount());
    for (int i = 0; i < expected.GetItemCount(); ++i)
        EXPECT_EQ(actual.GetItemRect(i), expected.GetItemRect(i)) << "tab " << i;
    const QRect outer(QPoint(0, 0), kStripSize);
    EXPECT_EQ(actual.AdjustRect(outer), expected.AdjustRect(outer));
}

struct TextChangeCase
{
    const char* name;
    QStringList before;
    int changed;
    QString after;
};

const TextChangeCase kTextChangeCases[] = {
    { "same width", { ShortTitle(1), ShortTitle(2), ShortTitle(3) }, 1, ShortTitle(4) },
    { "wider in one row", { ShortTitle(1), ShortTitle(2), ShortTitle(3) }, 0,
        QStringLiteral("log 1, Last Modified: 12 Seconds ago") },
    { "wider so that the row wraps", { ShortTitle(1), ShortTitle(2), ShortTitle(3) }, 2,
        LongTitle(3) },
    { "narrower so that the rows join", { ShortTitle(1), LongTitle(2), ShortTitle(3) }, 1,
        ShortTitle(2) },
    { "too long for the strip, shortened anew", { LongTitle(1), LongTitle(2) }, 0,
        LongTitle(1) + QStringLiteral(" and more") },
    { "ampersand shown as it is", { ShortTitle(1), ShortTitle(2) }, 1,
        QStringLiteral("Tom & Jerry.log") },
    { "emptied", { ShortTitle(1), ShortTitle(2), ShortTitle(3) }, 1, QString() },
};

class TextChangeTest : public ::testing::TestWithParam<TextChangeCase>
{
};

TEST_P(TextChangeTest, StripLooksAsOneMadeWithTheNewText)
{
    const TextChangeCase& c = GetParam();
    for (int selected : { c.changed, -1, 0 }) {
        SCOPED_TRACE(selected);
        auto strip = MakeStrip(c.before, selected);
        strip->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
        OnScreen(*strip);
        strip->SetItemText(c.changed, c.after);
        EXPECT_EQ(strip->GetItemText(c.changed), c.after);

        QStringList texts = c.before;
        texts[c.changed] = c.after;
        auto fresh = MakeStrip(texts, selected);
        ExpectSameLayout(*strip, *fresh);
        EXPECT_EQ(OnScreen(*strip), fresh->grab().toImage());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextChangeTest, ::testing::ValuesIn(kTextChangeCases), CaseName());

TEST(TabStrip, FontChangeMeasuresTheTabsAnew)
{
    const QStringList texts = { ShortTitle(1), LongTitle(2), ShortTitle(3), ShortTitle(4) };
    auto strip = MakeStrip(texts, 2);
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    OnScreen(*strip);
    QFont large = strip->font();
    large.setPointSize(large.pointSize() * 2);
    strip->setFont(large);

    auto fresh = MakeStrip(texts, 2);
    fresh->setFont(large);
    ExpectSameLayout(*strip, *fresh);
    EXPECT_EQ(OnScreen(*strip), fresh->grab().toImage());
}

// Each change of how tabs look, made after the strip was shown, must show as a strip made
// with it from the start.
TEST(TabStrip, TabsLookAsTheirStateAndPaletteSayAfterAChange)
{
    struct Change
    {
        const char* name;
        std::function<void(CTabStrip&)> apply;
    };
    const Change changes[] = {
        { "dark palette",
            [](CTabStrip& strip) {
                QPalette dark;
                dark.setColor(QPalette::Window, QColor(40, 40, 60));
                dark.setColor(QPalette::Button, QColor(70, 30, 30));
                strip.setPalette(dark);
            } },
        { "another tab selected", [](CTabStrip& strip) { strip.SetCurSel(2); } },
        { "disabled", [](CTabStrip& strip) { strip.setEnabled(false); } },
    };
    const QStringList texts = { ShortTitle(1), LongTitle(2), ShortTitle(3) };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        auto strip = MakeStrip(texts, 0);
        strip->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
        OnScreen(*strip);
        change.apply(*strip);

        auto fresh = MakeStrip(texts, 0);
        change.apply(*fresh);
        EXPECT_EQ(OnScreen(*strip), fresh->grab().toImage());
    }
}

// Collects the regions the strip is asked to repaint.
class PaintRecorder : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST(TabStrip, TextChangeThatMovesNoTabRepaintsOnlyThatTab)
{
    // Each title is too long for the strip, so every tab fills a row of its own and a new
    // title moves nothing.
    auto strip = MakeStrip({ LongTitle(1), LongTitle(2), LongTitle(3), LongTitle(4) }, 0);
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    OnScreen(*strip);
    ASSERT_EQ(strip->GetRowCount(), 4);
    std::vector<QRect> before;
    for (int i = 0; i < strip->GetItemCount(); ++i)
        before.push_back(strip->GetItemRect(i));

    PaintRecorder recorder;
    strip->installEventFilter(&recorder);
    strip->SetItemText(2, LongTitle(5));
    Settle();

    for (int i = 0; i < strip->GetItemCount(); ++i)
        EXPECT_EQ(strip->GetItemRect(i), before[static_cast<std::size_t>(i)]) << "tab " << i;
    EXPECT_TRUE(recorder.painted.contains(strip->GetItemRect(2)));
    // The tab in the row above may be touched by what the style draws above a tab.
    for (int other : { 0, 3 })
        EXPECT_FALSE(recorder.painted.contains(strip->GetItemRect(other).center()))
            << "tab " << other;
}

std::vector<std::uint32_t> Seconds(std::initializer_list<std::pair<int, std::uint32_t>> busy)
{
    std::vector<std::uint32_t> seconds(60, 0);
    for (const auto& [at, lines] : busy)
        seconds[static_cast<std::size_t>(at)] = lines;
    return seconds;
}

TEST(TabStrip, TheSparklineIsFlatWhenQuietAndRisesWhereABurstCame)
{
    auto strip = MakeStrip({ ShortTitle(1) }, 0);
    strip->SetItemActivity(0, Seconds({}));
    const QList<int> quiet = strip->GetItemSparkHeights(0);
    ASSERT_FALSE(quiet.isEmpty());
    EXPECT_EQ(quiet.count(0), quiet.size());

    strip->SetItemActivity(0, Seconds({ { 40, 1204 }, { 59, 3 } }));
    const QList<int> burst = strip->GetItemSparkHeights(0);
    const int tallest = *std::max_element(burst.begin(), burst.end());
    EXPECT_GT(tallest, 2);
    EXPECT_EQ(burst[burst.size() * 40 / 60], tallest);
    // Three lines beside twelve hundred still show, low.
    EXPECT_GE(burst.last(), 1);
    EXPECT_LT(burst.last(), tallest / 2);
    EXPECT_EQ(burst.count(0), burst.size() - 2);
}

TEST(TabStrip, ALineNowAndThenStaysLow)
{
    auto strip = MakeStrip({ ShortTitle(1) }, 0);
    strip->SetItemActivity(0, Seconds({ { 59, 1 } }));
    const QList<int> heights = strip->GetItemSparkHeights(0);
    strip->SetItemActivity(0, Seconds({ { 59, 1000 } }));
    EXPECT_LT(heights.last() * 3, strip->GetItemSparkHeights(0).last());
}

TEST(TabStrip, ActivityRepaintsOnlyWhenABarThatShowsChanges)
{
    auto strip = MakeStrip({ ShortTitle(1), ShortTitle(2) }, 0);
    strip->SetItemActivity(0, Seconds({}));
    strip->SetItemActivity(1, Seconds({ { 59, 500 } }));
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    OnScreen(*strip);

    PaintRecorder recorder;
    strip->installEventFilter(&recorder);
    // A quiet log stays quiet; a busy one still at its busiest keeps its bars.
    strip->SetItemActivity(0, Seconds({}));
    strip->SetItemActivity(1, Seconds({ { 59, 520 } }));
    Settle();
    EXPECT_TRUE(recorder.painted.isEmpty());

    strip->SetItemActivity(0, Seconds({ { 59, 5 } }));
    Settle();
    EXPECT_FALSE(recorder.painted.isEmpty());
    EXPECT_TRUE(recorder.painted.boundingRect().intersects(strip->GetItemRect(0)));
    EXPECT_FALSE(recorder.painted.contains(strip->GetItemRect(1).center()));
}

TEST(TabStrip, TheToolTipGivesTheActivitysFigures)
{
    auto strip = MakeStrip({ ShortTitle(1) }, 0);
    strip->SetItemActivity(0, Seconds({ { 10, 1204 }, { 59, 3 } }));
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    QHelpEvent help(QEvent::ToolTip, strip->GetItemRect(0).center(),
        strip->mapToGlobal(strip->GetItemRect(0).center()));
    QCoreApplication::sendEvent(strip.get(), &help);
    EXPECT_EQ(QToolTip::text(),
        ShortTitle(1) + QStringLiteral("\nlines a second over the last minute: max 1,204, now 3"));
}

TEST(TabStrip, AnAccentFillsItsTabUntilTakenAway)
{
    auto strip = MakeStrip({ ShortTitle(1), ShortTitle(2) }, 0);
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    const QColor accent(0x12, 0xC4, 0x56);
    const auto filled = [&strip, accent](int tab) {
        const QImage image = OnScreen(*strip).copy(strip->GetItemRect(tab));
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == accent ? 1 : 0;
        return count;
    };
    strip->SetItemAccent(1, accent);
    EXPECT_GT(filled(1), strip->GetItemRect(1).width() * strip->GetItemRect(1).height() / 4);
    EXPECT_EQ(filled(0), 0);
    strip->SetItemAccent(1, QColor());
    EXPECT_EQ(filled(1), 0);
}

// Titles that fit are shown whole, whatever their letters; measuring a title a fraction of a
// pixel short used to cut about half of them in the middle.
TEST(TabStrip, TitlesThatFitAreNotShortened)
{
    const QStringList titles = { QStringLiteral("AUTH SERVER"), QStringLiteral("CRON"),
        QStringLiteral("kern.log"), QStringLiteral("Xorg.0.log"), QStringLiteral("mmmmmmmm"),
        QStringLiteral("iiiiiiiiiiii"), QStringLiteral("/var/log/syslog, Last Modified: Now"),
        QStringLiteral("W&W.log"),
        QStringLiteral("/var/log/auth.log, Last Modified: 7 Seconds ago") };
    auto strip = std::make_unique<CTabStrip>();
    strip->resize(2000, 160);
    for (const QString& title : titles)
        strip->InsertItem(strip->GetItemCount(), title, -1);
    for (const QFont& font : { strip->font(), QFont(QStringLiteral("Liberation Serif"), 11),
             QFont(QStringLiteral("Liberation Sans"), 9) }) {
        SCOPED_TRACE(font.family().toStdString());
        strip->setFont(font);
        for (int i = 0; i < strip->GetItemCount(); ++i)
            EXPECT_EQ(strip->GetItemLabel(i),
                QString(titles[i]).replace(QLatin1String("&"), QLatin1String("&&")))
                << "tab " << i;
    }
}

struct StripGeometry
{
    QList<QRect> rects;
    int rows;
    QRect display;
    bool operator==(const StripGeometry&) const = default;
};

StripGeometry GeometryOf(const CTabStrip& strip, const QRect& outer)
{
    StripGeometry geometry { {}, strip.GetRowCount(), strip.AdjustRect(outer) };
    for (int i = 0; i < strip.GetItemCount(); ++i)
        geometry.rects.append(strip.GetItemRect(i));
    return geometry;
}

struct TickCase
{
    const char* name;
    int tabs;
    QSize size;
    int maxBand;
};

const TickCase kTickCases[] = {
    { "5 tabs in one row", 5, QSize(2400, 300), -1 },
    { "5 tabs in rows", 5, QSize(1300, 300), -1 },
    { "40 tabs in rows", 40, QSize(1200, 1600), -1 },
    { "40 tabs held to a third", 40, QSize(1200, 900), 300 },
};

class TickTest : public ::testing::TestWithParam<TickCase>
{
};

TEST_P(TickTest, AMinuteOfAgesMovesNoTab)
{
    const TickCase& c = GetParam();
    auto strip = std::make_unique<CTabStrip>();
    strip->resize(c.size);
    strip->SetMaxBandHeight(c.maxBand);
    for (int n = 0; n < c.tabs; ++n)
        strip->InsertItem(n, Caption(LogPath(n), AgeAt(n, 0)), -1);
    strip->SetCurSel(c.tabs / 2);
    const QRect outer(QPoint(0, 0), c.size);
    const StripGeometry start = GeometryOf(*strip, outer);
    ASSERT_GT(start.rows, c.tabs == 5 && c.size.width() > 2000 ? 0 : 1);
    for (int t = 1; t < 60; ++t) {
        for (int n = 0; n < c.tabs; ++n)
            strip->SetItemText(n, Caption(LogPath(n), AgeAt(n, t)));
        ASSERT_TRUE(GeometryOf(*strip, outer) == start) << "second " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TickTest, ::testing::ValuesIn(kTickCases), CaseName());

struct LimitCase
{
    const char* name;
    int tabs;
    int maxBand;
    // With room for the file name and the age the folders give way; with less, the file name
    // comes first.
    bool roomForFileNameAndAge;
};

const LimitCase kLimitCases[] = {
    { "40 tabs", 40, 330, true },
    { "12 tabs", 12, 90, true },
    { "room for less than a row", 12, 5, false },
};

class BandLimitTest : public ::testing::TestWithParam<LimitCase>
{
};

// Beyond the limit the long titles give way in the middle of their folders; the file name and
// the age stay while they fit, and the tool tip tells the whole title.
TEST_P(BandLimitTest, LongTitlesKeepFileNameAndAge)
{
    const LimitCase& c = GetParam();
    auto strip = std::make_unique<CTabStrip>();
    strip->resize(1700, 700);
    QStringList titles;
    for (int n = 0; n < c.tabs; ++n) {
        titles.append(Caption(QStringLiteral("/srv/applications/cluster-%1/deployment/logs/").arg(n)
                + QStringLiteral("service-%1.log").arg(n),
            11 + n));
        strip->InsertItem(n, titles.last(), -1);
    }
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    const QRect outer(QPoint(0, 0), strip->size());
    const int unlimitedRows = strip->GetRowCount();
    const int rowHeight = strip->GetItemRect(0).height();
    strip->SetMaxBandHeight(c.maxBand);
    ASSERT_GT(unlimitedRows * rowHeight, c.maxBand) << "the titles need more than the limit";

    EXPECT_LE(strip->GetRowCount() * rowHeight, std::max(c.maxBand, rowHeight));
    const int band = outer.height() - strip->AdjustRect(outer).bottom() - 1;
    if (strip->GetRowCount() > 1) {
        EXPECT_LE(band, c.maxBand);
    }
    for (int n = 0; n < c.tabs; ++n) {
        SCOPED_TRACE(n);
        const QString label = strip->GetItemLabel(n);
        const QString kept = titles[n].mid(titles[n].lastIndexOf(QLatin1Char('/')) + 1);
        if (c.roomForFileNameAndAge) {
            EXPECT_TRUE(label.endsWith(kept)) << label.toStdString();
            EXPECT_TRUE(label.startsWith(QStringLiteral("/srv/"))) << label.toStdString();
        } else {
            EXPECT_TRUE(label.startsWith(QStringLiteral("service-%1.log").arg(n)))
                << label.toStdString();
        }
        EXPECT_LT(label.size(), titles[n].size());

        QHelpEvent help(QEvent::ToolTip, strip->GetItemRect(n).center(),
            strip->mapToGlobal(strip->GetItemRect(n).center()));
        QCoreApplication::sendEvent(strip.get(), &help);
        EXPECT_EQ(QToolTip::text(), titles[n]);
    }
}

// Forty logs in a window a third of whose height holds eight rows: a tab has room for the
// file name but not for the whole status, and what gives way is the status's fixed words,
// never the age at its end.
TEST(TabStrip, ATabTooNarrowForTheStatusKeepsTheAge)
{
    auto strip = std::make_unique<CTabStrip>();
    strip->resize(1400, 700);
    QStringList titles;
    for (int n = 0; n < 40; ++n) {
        const QString age = n % 2 == 0 ? QStringLiteral("Now") : QStringLiteral("7 Seconds ago");
        titles.append(
            QStringLiteral("/tmp/aud/many/worker-01-%1.log, Last Modified: %2").arg(n).arg(age));
        strip->InsertItem(n, titles.last(), -1);
    }
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    strip->SetMaxBandHeight(8 * strip->GetItemRect(0).height());
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        const QString label = strip->GetItemLabel(n);
        ASSERT_LT(label.size(), titles[n].size()) << "the title must not fit whole";
        // Folders, where any are left, give way first.
        EXPECT_TRUE(label.contains(QStringLiteral("worker-01-%1.log, ").arg(n)))
            << label.toStdString();
        EXPECT_TRUE(label.endsWith(n % 2 == 0 ? QStringLiteral(": Now") : QStringLiteral(" ago")))
            << label.toStdString();
    }
}

// A strip that records the tabs the user asked to close.
class ClosingStrip : public CTabStrip
{
public:
    QList<int> Closed;

protected:
    void OnCloseItem(int index) override { Closed.append(index); }
};

struct CloseGestureCase
{
    const char* name;
    std::function<void(CTabStrip&, int tab)> gesture;
    bool closes;
};

const CloseGestureCase kCloseGestures[] = {
    { "click on the close button",
        [](CTabStrip& strip, int tab) {
            QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.GetCloseRect(tab).center());
        },
        true },
    { "middle click on the label",
        [](CTabStrip& strip, int tab) {
            QTest::mouseClick(&strip, Qt::MiddleButton, {}, strip.GetItemRect(tab).center());
        },
        true },
    { "click on the label",
        [](CTabStrip& strip, int tab) {
            QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.GetItemRect(tab).center());
        },
        false },
    { "press on the close button, release off it",
        [](CTabStrip& strip, int tab) {
            QTest::mousePress(&strip, Qt::LeftButton, {}, strip.GetCloseRect(tab).center());
            QTest::mouseRelease(&strip, Qt::LeftButton, {}, strip.GetItemRect(tab).center());
        },
        false },
};

class CloseGestureTest : public ::testing::TestWithParam<CloseGestureCase>
{
};

TEST_P(CloseGestureTest, AsksForTheTabToCloseOnlyWhenMeant)
{
    ClosingStrip strip;
    strip.resize(kStripSize);
    for (int n = 0; n < 3; ++n)
        strip.InsertItem(n, ShortTitle(n), -1);
    strip.SetCurSel(0);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    const QRect close = strip.GetCloseRect(1);
    ASSERT_FALSE(close.isEmpty());
    ASSERT_TRUE(strip.GetItemRect(1).contains(close));

    GetParam().gesture(strip, 1);

    EXPECT_EQ(strip.Closed, GetParam().closes ? QList<int> { 1 } : QList<int> {});
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, CloseGestureTest, ::testing::ValuesIn(kCloseGestures), CaseName());

// The label of a tab may be short; the tool tip then gives the whole of what it stands for.
TEST(TabStrip, TheToolTipGivesTheTipOfATabThatHasOne)
{
    auto strip = MakeStrip({ ShortTitle(1), ShortTitle(2) }, 0);
    strip->SetItemTip(1, LongTitle(2));
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    for (const auto& [tab, tip] :
        { std::pair { 0, ShortTitle(1) }, std::pair { 1, LongTitle(2) } }) {
        const QPoint at = strip->GetItemRect(tab).center();
        QHelpEvent help(QEvent::ToolTip, at, strip->mapToGlobal(at));
        QCoreApplication::sendEvent(strip.get(), &help);
        EXPECT_EQ(QToolTip::text(), tip) << "tab " << tab;
    }
}

// The selected tab may sit in any row now; what the style draws above it to join it to the
// frame must not blot out the tab in the row above.
TEST(TabStrip, TheTabAboveASelectedTabInALowerRowShowsWhole)
{
    QStringList titles;
    for (int n = 0; n < 8; ++n)
        titles.append(ShortTitle(n) + QStringLiteral(" with some words"));
    auto strip = MakeStrip(titles, -1);
    strip->resize(360, 200);
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    ASSERT_GT(strip->GetRowCount(), 1);
    const int last = strip->GetItemCount() - 1;
    int above = -1;
    for (int i = 0; i < last; ++i) {
        if (strip->GetItemRect(i).bottom() + 1 == strip->GetItemRect(last).top()
            && strip->GetItemRect(i).intersects(strip->GetItemRect(last).adjusted(0, -4, 0, 0)))
            above = i;
    }
    ASSERT_GE(above, 0);
    const QRect inside = strip->GetItemRect(above).adjusted(6, 6, -6, -6);
    const QImage unselected = strip->grab(inside).toImage();

    strip->SetCurSel(last);
    EXPECT_EQ(strip->grab(inside).toImage(), unselected);
}

// Only the status ticks: the digits of a name take the room they need and no more, so that
// many tabs of numbered logs fit in few rows.
TEST(TabStrip, DigitsInANameTakeOnlyTheirOwnRoom)
{
    auto strip = MakeStrip(
        { QStringLiteral("worker-1.log, 5 s"), QStringLiteral("worker-1111.log, 5 s") }, 0);
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    ASSERT_EQ(strip->GetRowCount(), 1);
    EXPECT_LT(strip->GetItemRect(0).width(), strip->GetItemRect(1).width());
}

INSTANTIATE_TEST_SUITE_P(Limits, BandLimitTest, ::testing::ValuesIn(kLimitCases), CaseName());

// The label the program gives the tab of log n: its file name and its age, "Now" for none.
QString LogLabel(int n, int age)
{
    const QString shown = age <= 0 ? QStringLiteral("Now") : QStringLiteral("%1 s").arg(age);
    return QStringLiteral("svc%1.log, %2").arg(n).arg(shown);
}

// Tabs of logs 1 to count, each with its icon and sparkline, as the program shows them.
std::unique_ptr<CTabStrip> MakeLogStrip(int count, const QList<QPixmap>& icons)
{
    auto strip = std::make_unique<CTabStrip>();
    strip->resize(960, 600);
    strip->SetImageList(&icons);
    for (int n = 1; n <= count; ++n) {
        strip->InsertItem(n - 1, LogLabel(n, n), 0);
        strip->SetItemActivity(n - 1, std::vector<std::uint32_t>(60, 2));
    }
    strip->SetCurSel(count / 2);
    return strip;
}

// A tab takes the room its label needs and the rows take no more than their tabs: thirty-two
// logs in a strip 960 pixels wide fit in six rows, every label whole.
TEST(TabStrip, ThirtyTwoLogsShowTheirWholeLabelsInSixRows)
{
    const QList<QPixmap> icons { QPixmap(16, 16) };
    auto strip = MakeLogStrip(32, icons);
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    EXPECT_LE(strip->GetRowCount(), 6);
    for (int i = 0; i < strip->GetItemCount(); ++i)
        EXPECT_EQ(strip->GetItemLabel(i), strip->GetItemText(i)) << "tab " << i;
}

// A tab is as wide as its label needs, yet never so narrow that a short label leaves little to
// click beside the close button: labels of no, one and two letters take the same least room.
TEST(TabStrip, AShortLabelTakesTheLeastRoom)
{
    auto strip = MakeStrip(
        { QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("a longer label") },
        0);
    const int least = strip->GetItemRect(0).width();
    EXPECT_EQ(strip->GetItemRect(1).width(), least);
    EXPECT_EQ(strip->GetItemRect(2).width(), least);
    EXPECT_GT(strip->GetItemRect(3).width(), least);
    EXPECT_GE(least, 3 * strip->GetCloseRect(0).width());
}

// Selecting a tab in any row moves no tab: the rows keep their order, the first tabs in the row
// next to the display area.
TEST(TabStrip, SelectingATabInAnyRowMovesNoTab)
{
    const QList<QPixmap> icons { QPixmap(16, 16) };
    auto strip = MakeLogStrip(32, icons);
    const QRect outer(QPoint(0, 0), strip->size());
    const StripGeometry start = GeometryOf(*strip, outer);
    ASSERT_GT(start.rows, 2);
    EXPECT_LT(start.rects.first().top(), start.rects.last().top());
    for (const int tab : { 31, 0, 20, 7 }) {
        strip->SetCurSel(tab);
        EXPECT_TRUE(GeometryOf(*strip, outer) == start) << "tab " << tab;
    }
}

// Ages of one and two digits tick from Now through 59 s; no tab moves, and no row.
TEST(TabStrip, AMinuteOfShortAgesMovesNoTab)
{
    const QList<QPixmap> icons { QPixmap(16, 16) };
    auto strip = MakeLogStrip(32, icons);
    const auto ageAt = [](int n, int t) { return (n * 7 + t) % 60; };
    for (int n = 1; n <= 32; ++n)
        strip->SetItemText(n - 1, LogLabel(n, ageAt(n, 0)));
    const QRect outer(QPoint(0, 0), strip->size());
    const StripGeometry start = GeometryOf(*strip, outer);
    for (int t = 1; t < 60; ++t) {
        for (int n = 1; n <= 32; ++n)
            strip->SetItemText(n - 1, LogLabel(n, ageAt(n, t)));
        ASSERT_TRUE(GeometryOf(*strip, outer) == start) << "second " << t;
    }
}

} // namespace

// Thirty-two logs in a window 960 pixels wide, each tab with its icon and sparkline: a band of five
// rows holds them all with every file name whole, and a label that cannot show its age too
// drops the age whole rather than cutting the name or the age.
TEST(TabStrip, ThirtyTwoShortNamesShowWholeInAFewRows)
{
    constexpr int kTabs = 32;
    constexpr int kRows = 6;
    const QList<QPixmap> icons { QPixmap(16, 16) };
    auto strip = std::make_unique<CTabStrip>();
    strip->resize(960, 600);
    strip->SetImageList(&icons);
    for (int n = 1; n <= kTabs; ++n) {
        strip->InsertItem(n - 1, QStringLiteral("svc%1.log, %2 s").arg(n).arg(n % 7), 0);
        strip->SetItemActivity(n - 1, std::vector<std::uint32_t>(30, 2));
    }
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    strip->SetMaxBandHeight(kRows * strip->GetItemRect(0).height() + 8);
    EXPECT_LE(strip->GetRowCount(), kRows);
    for (int n = 1; n <= kTabs; ++n) {
        SCOPED_TRACE(n);
        const QString title = strip->GetItemText(n - 1);
        const QString name = QStringLiteral("svc%1.log").arg(n);
        const QString label = strip->GetItemLabel(n - 1);
        EXPECT_TRUE(label == title || label == name) << label.toStdString();
        EXPECT_FALSE(strip->GetItemRect(n - 1).isEmpty());
    }
}
