#pragma once

#include <QObject>

// Tells every window that paints with the user's colours that new ones were saved, so that
// each reloads them, whichever window the Settings dialog was opened from. One per program,
// made on first use and owned by itself.
class CColorNotice : public QObject
{
    Q_OBJECT

public:
    static CColorNotice& Instance();

    // Sent by whoever has just written the colours to the settings store.
    void AnnounceSaved();

Q_SIGNALS:
    void ColorsSaved();

private:
    CColorNotice() = default;
};
