#include "logwindow/FollowClock.h"

#include "document/SkimtrailDoc.h"

#include <QTimerEvent>

namespace {

constexpr int TICK_MS = 100;

} // namespace

CFollowClock::CFollowClock(CSkimtrailDoc* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
    m_timer.start(TICK_MS, this);
}

void CFollowClock::Read()
{
    // Reading on waits for the first read.
    if (m_document->IsReading()) {
        Q_EMIT ReadingGoesOn();
        return;
    }
    Q_EMIT ReadDone(m_document->ReadAppended());
}

void CFollowClock::Fade()
{
    if (m_document->Store.TickFade())
        Q_EMIT Faded();
}

void CFollowClock::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    Read();
    Fade();
}
