// A tab's label is measured for the room its status may take over the next minute and no more,
// and shortened so that its name stays whole for as long as the name alone fits.
#include "mditabs/TabLabels.h"

#include "support/CaseName.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Compares the advance of each digit alone. The comparison is strict, so among equally wide digits
// the lowest is returned: in a font whose digits all share one width the answer is '0'.
QChar WidestDigitOf(const QFont& font)
{
    const QFontMetricsF metrics(font);
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    return widest;
}

struct SteadyCase
{
    const char* name;
    QString text;
    // What the text is measured as, '#' standing for the widest digit.
    QString shape;
};

// A shape may hold more digits than its text: "5 s" is measured as "## s", because 5 becomes 10
// within the minute, and "97 Seconds" as "#### Seconds". These rows therefore pin how many digits
// SteadyWidth reserves. The svc1111 row can fail only in a font where '1' is narrower than the
// widest digit.
const SteadyCase kSteadyCases[] = {
    { "minutes take their own digits", QStringLiteral("svc.log, 3 min"),
        QStringLiteral("svc.log, # min") },
    { "hours and minutes", QStringLiteral("svc.log, 1 h 15 min"),
        QStringLiteral("svc.log, # h ## min") },
    { "days and hours", QStringLiteral("svc.log, 3 d 4 h"), QStringLiteral("svc.log, # d # h") },
    { "a count of seconds counts on",
        QStringLiteral("/var/log/a.log, Last Modified: 97 Seconds ago (1 min: 37 sec)"),
        QStringLiteral("/var/log/a.log, Last Modified: #### Seconds ago (# min: ## sec)") },
    { "a count of new lines counts on", QStringLiteral("svc.log, 5 s +1,204"),
        QStringLiteral("svc.log, ## s +####,####") },
    { "digits of the name as they are", QStringLiteral("svc1111.log, 3 min"),
        QStringLiteral("svc1111.log, # min") },
};

class SteadyWidthTest : public ::testing::TestWithParam<SteadyCase>
{
};

TEST_P(SteadyWidthTest, MeasuresTheRoomItsCountersTakeWithinAMinute)
{
    const SteadyCase& c = GetParam();
    QFont font;
    // A size in pixels keeps the measures from depending on the screen's resolution, as a size in
    // points would.
    font.setPixelSize(13);
    CTabLabels labels;
    labels.SetFont(font);
    const QFontMetricsF metrics(font);
    // The replacement works in place, so it is done on a copy of the constant case. It takes every
    // '#', so a text with a '#' of its own can't serve as a case.
    const QString shape = QString(c.shape).replace(QLatin1Char('#'), WidestDigitOf(font));
    const qreal expected
        = std::max(metrics.horizontalAdvance(shape), metrics.horizontalAdvance(c.text));
    // Rounded up, since a width of 80.2 cut to 80 would be too narrow for its own text.
    EXPECT_EQ(labels.SteadyWidth(c.text), static_cast<int>(std::ceil(expected)));
}

INSTANTIATE_TEST_SUITE_P(Texts, SteadyWidthTest, ::testing::ValuesIn(kSteadyCases), CaseName());

// From Now through 59 s an age takes one room: the widest of "Now" and two widest digits.
TEST(TabLabels, AnAgeKeepsItsMeasureThroughItsFirstMinute)
{
    QFont font;
    font.setPixelSize(13);
    CTabLabels labels;
    labels.SetFont(font);
    const QFontMetricsF metrics(font);
    const QString widest(2, WidestDigitOf(font));
    const qreal expected = std::max(metrics.horizontalAdvance(QStringLiteral("svc12.log, Now")),
        metrics.horizontalAdvance(QStringLiteral("svc12.log, %1 s").arg(widest)));
    // One expected width serves all sixty texts, so the steps from Now to 1 s and from 9 s to 10 s
    // are covered too.
    for (int age = 0; age < 60; ++age) {
        const QString text = age == 0 ? QStringLiteral("svc12.log, Now")
                                      : QStringLiteral("svc12.log, %1 s").arg(age);
        EXPECT_EQ(labels.SteadyWidth(text), static_cast<int>(std::ceil(expected))) << age;
    }
}

struct ShortenCase
{
    const char* name;
    QString text;
    // The room: the width of this text, and so many pixels more.
    QString roomOf;
    int more;
    // Left empty where the exact cut depends on the font; the test then checks only the label's
    // start, end and ellipsis.
    QString expected;
};

// Must stay above kShortenCases, whose rows are built from it: objects in one source file are
// initialized in the order they are defined.
const QString kEllipsis(QChar(0x2026));

// In the 17 Seconds row the room would hold "7 Seconds ago" after the ellipsis exactly, but that
// would show a wrong age, so the bare name is expected.
const ShortenCase kShortenCases[] = {
    { "whole when it fits", QStringLiteral("svc12.log, 12 s"), QStringLiteral("svc12.log, 12 s"), 0,
        QStringLiteral("svc12.log, 12 s") },
    { "the age goes whole before the name is cut", QStringLiteral("svc12.log, 12 h 30 min"),
        QStringLiteral("svc12.log, 12 h 30 min"), -1, QStringLiteral("svc12.log") },
    { "a short age goes whole", QStringLiteral("svc12.log, 12 s"),
        QStringLiteral("svc12.log, 12 s"), -1, QStringLiteral("svc12.log") },
    { "the status's words give way to keep the age",
        QStringLiteral("worker.log, Last Modified: 7 Seconds ago"),
        QStringLiteral("worker.log, ") + kEllipsis + QStringLiteral("7 Seconds ago"), 1,
        QStringLiteral("worker.log, ") + kEllipsis + QStringLiteral("7 Seconds ago") },
    { "the status goes rather than cut the age",
        QStringLiteral("worker.log, Last Modified: 17 Seconds ago"),
        QStringLiteral("worker.log, ") + kEllipsis + QStringLiteral("7 Seconds ago"), 0,
        QStringLiteral("worker.log") },
    { "the name alone, cut only when it alone does not fit",
        QStringLiteral("a-long-service-name.log, 5 s"), QStringLiteral("a-long-service-name.log"),
        -1, QString() },
};

class ShortenTest : public ::testing::TestWithParam<ShortenCase>
{
};

TEST_P(ShortenTest, KeepsTheNameWholeWhileItFits)
{
    const ShortenCase& c = GetParam();
    QFont font;
    font.setPixelSize(13);
    CTabLabels labels;
    labels.SetFont(font);
    const QFontMetricsF metrics(font);
    // With more at -1 the text never fits: a width of 80.2 gives 81 - 1 = 80, and a width of 80
    // gives 79.
    const int room = static_cast<int>(std::ceil(metrics.horizontalAdvance(c.roomOf))) + c.more;
    const QString shortened = labels.Shortened(c.text, room);
    EXPECT_LE(metrics.horizontalAdvance(shortened), room) << shortened.toStdString();
    if (!c.expected.isEmpty()) {
        EXPECT_EQ(shortened.toStdString(), c.expected.toStdString());
        return;
    }
    // Cut in its middle: its start and its end still show.
    EXPECT_TRUE(shortened.contains(kEllipsis)) << shortened.toStdString();
    EXPECT_TRUE(shortened.startsWith(c.text.left(2))) << shortened.toStdString();
    // The full text ends in "5 s", so this also shows that the age was dropped before the name was
    // cut.
    EXPECT_TRUE(shortened.endsWith(QStringLiteral(".log"))) << shortened.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rooms, ShortenTest, ::testing::ValuesIn(kShortenCases), CaseName());

} // namespace
