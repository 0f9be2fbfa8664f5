/*
 * Keeps a document's title telling how long ago its log last grew. Start and SetNow set the moment
 * counted from, and UpdateAge, which has to be called again as time passes, turns the distance to
 * the clock into a new title. TabLabel builds its shorter text from the age UpdateAge last stored.
 */
#include "logwindow/LogCaption.h"

#include "document/SkimtrailDoc.h"
#include "view/AgeCaption.h"

#include <QFileInfo>

#include <utility>

QString ShortAge(long elapsed)
{
    constexpr long Minute = 60;
    constexpr long Hour = 60 * Minute;
    constexpr long Day = 24 * Hour;
    // A clock set back gives a negative age, which also reads as now.
    if (elapsed <= 0)
        return QStringLiteral("Now");
    if (elapsed < Minute)
        return QStringLiteral("%1 s").arg(elapsed);
    if (elapsed < Hour)
        return QStringLiteral("%1 min").arg(elapsed / Minute);
    // 11,100 s gives 3 h, and the 300 s left over give 5 min.
    if (elapsed < Day)
        return QStringLiteral("%1 h %2 min").arg(elapsed / Hour).arg(elapsed % Hour / Minute);
    return QStringLiteral("%1 d %2 h").arg(elapsed / Day).arg(elapsed % Day / Hour);
}

CLogCaption::CLogCaption(CSkimtrailDoc* document)
    : m_document(document)
    , m_clock([] { return std::time(nullptr); })
{
}

void CLogCaption::Start()
{
    // Sets the last change to the present first, so that a modification time in the future fails
    // the test below and the caption stays at now.
    SetNow();
    // A file untouched for a while is that old when it opens, not new.
    const std::optional<std::time_t> modified = m_document->ModifiedAtOpen;
    if (modified && *modified < m_lastChange) {
        m_lastChange = *modified;
        UpdateAge();
    }
}

void CLogCaption::SetNow()
{
    m_lastChange = m_clock();
    // Forgetting the age makes the tab say now at once and lets the next UpdateAge past its early
    // return.
    m_age.reset();
    m_document->SetTitle(NowCaption(PathOfDocument()));
}

void CLogCaption::UpdateAge()
{
    const auto elapsed = static_cast<long>(std::difftime(m_clock(), m_lastChange));
    // The path is part of what is compared because its text can change, as when the file goes,
    // without the age changing.
    const QString path = PathOfDocument();
    auto age = std::make_tuple(m_lastChange, elapsed, path);
    if (m_age == age)
        return;
    m_age = std::move(age);
    if (const std::optional<QString> caption = FormatAgeCaption(path, elapsed))
        m_document->SetTitle(*caption);
}

QString CLogCaption::TabLabel() const
{
    const CSkimtrailDoc& document = *m_document;
    QString name = QFileInfo(document.FilePath).fileName();
    if (name.isEmpty())
        name = document.FilePath;
    if (document.IsFileGone())
        name += QStringLiteral(" (deleted)");
    // The age that the caption tells, "Now" until it tells one.
    return name + QStringLiteral(", ") + ShortAge(m_age ? std::get<1>(*m_age) : 0);
}

void CLogCaption::SetClock(std::function<std::time_t()> clock)
{
    m_clock = std::move(clock);
}

QString CLogCaption::PathOfDocument() const
{
    const CSkimtrailDoc& document = *m_document;
    const QString path = CaptionPath(document.FilePath,
        document.Store.DroppedBytes > 0 ? document.Store.TextSize() : 0, document.IsFileGone());
    const QString note = document.SourceNote();
    return note.isEmpty() ? path : path + QLatin1Char(' ') + note;
}
