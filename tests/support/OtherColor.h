#pragma once

#include "settings/ColorCombo.h"

// Picks any colour of the combo but `current`, as the user would: the index is made current and
// the combo says it was activated. Returns the index chosen (the count when none differs).
inline int ChooseOtherColor(CColorCombo& combo, COLORREF current)
{
    int other = 0;
    for (; other < combo.count(); ++other) {
        combo.setCurrentIndex(other);
        if (combo.GetCurrentColor() != current)
            break;
    }
    Q_EMIT combo.activated(other);
    return other;
}
