#pragma once

#include "mditabs/TextWidths.h"

#include <QChar>
#include <QFont>
#include <QString>

// The length of a title's name: everything before its last ", ", or the whole title.
qsizetype TitleNameLength(const QString& text);

// Measures and shortens the titles of tabs in one font. A title reads "NAME, STATUS": the name
// is everything before its last ", " (a path), the status an age and counters that tick. A
// title is measured in its steady shape, every digit the widest digit and each run of digits as
// many digits as its counter may take over a minute ("12 s" as "59 s", a count of seconds that
// goes on as 4, 8, 16... digits), and a status never narrower than the ages of a first minute,
// "Now" to "59 s", so that a ticking age keeps its measure.
class CTabLabels
{
public:
    // Forgets what was measured when the font is not the one measured in.
    void SetFont(const QFont& font);
    qreal Advance(const QString& text);
    // Pixels enough for text in its steady shape and as it is.
    int SteadyWidth(const QString& text);
    // The text shortened to room pixels: the folders give way first, in their middle, then the
    // status's words before its age; then the status goes whole, and last the file name is cut
    // in its middle.
    QString Shortened(const QString& text, int room);

private:
    CTextWidths m_widths;
    QFont m_font;
    QChar m_widestDigit;
};
