#pragma once

#include "mditabs/TextWidths.h"

#include <QChar>
#include <QFont>
#include <QString>

// The length of a title's name: everything before its last ", ", or the whole title.
qsizetype TitleNameLength(const QString& text);

// Measures and shortens the titles of tabs in one font. A title reads "NAME, STATUS": the name
// is everything before its last ", " (a path), the status a counter that ticks. A title is
// measured in its steady shape, every digit the widest digit and each run of digits as if it
// were 4, 8, 16... digits long, so that a counter counting up keeps its measure.
class CTabLabels
{
public:
    // Forgets what was measured when the font is not the one measured in.
    void SetFont(const QFont& font);
    qreal Advance(const QString& text);
    // Pixels enough for text in its steady shape and as it is.
    int SteadyWidth(const QString& text);
    // The text shortened to room pixels: the folders give way first, in their middle, then the
    // status's fixed words, last the file name, in its middle.
    QString Shortened(const QString& text, int room);

private:
    CTextWidths m_widths;
    QFont m_font;
    QChar m_widestDigit;
};
