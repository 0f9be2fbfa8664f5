// The tab strip keeps what it measured between changes: after any change of texts or font it
// must look and lay out exactly as a strip made afresh with the final texts, and a text change
// must repaint only around the tabs it touches.
#include "mditabs/TabStrip.h"

#include "MdiFrameFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>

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

} // namespace
