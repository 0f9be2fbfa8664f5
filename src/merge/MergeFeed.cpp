/*
 * Feeds a merged log from the documents it merges. A change in a source starts a timer, whose
 * timeout announces that lines wait; WriteInto then has m_merge decide the order, records the
 * lines' origins and hands over the bytes. Both steps hold back while a source is in its first
 * read.
 */
#include "merge/MergeFeed.h"

#include "document/SkimtrailDoc.h"
#include "merge/MergedLines.h"
#include "source/Follower.h"
#include "source/SourceKind.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

TimeMicros NowMicros()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

class CMergeKind final : public CSourceKind
{
public:
    bool Recognises(const QByteArray& /*name*/) const override { return false; }
    QString ShownName(const QByteArray& name) const override { return QString::fromUtf8(name); }
    QByteArray KeptName(const QByteArray& name) const override { return name; }
    bool Reopenable() const override { return false; }
    std::unique_ptr<CSourceFeed> MakeFeed(
        const QByteArray& /*name*/, const SourceNeeds& /*needs*/) const override
    {
        // A name alone does not carry the source documents a merge needs.
        return nullptr;
    }
};

} // namespace

const CSourceKind& MergeKind()
{
    static const CMergeKind kind;
    return kind;
}

CMergeFeed::CMergeFeed(const std::vector<MergeSource>& sources, std::shared_ptr<CMergedLines> lines)
    : m_lines(std::move(lines))
{
    m_take.setSingleShot(true);
    m_take.setInterval(0);
    connect(&m_take, &QTimer::timeout, this, &CMergeFeed::NoteNewLines);
    for (const MergeSource& source : sources) {
        CSkimtrailDoc* document = source.Document;
        // The log's number is its index in m_sources, taken before the source is added. DropLog is
        // later called with it, so AddLog and emplace_back have to stay in step.
        const auto log = static_cast<std::uint32_t>(m_sources.size());
        // ModifiedAtOpen is in seconds and the merge works in microseconds; a document without it
        // takes the present time.
        const TimeMicros reference
            = document->ModifiedAtOpen ? *document->ModifiedAtOpen * 1'000'000 : NowMicros();
        // The offset is rounded to whole microseconds, not cut: -0.25 seconds becomes -250000.
        m_merge.AddLog(&document->Store, std::llround(source.OffsetSeconds * 1e6), reference);
        m_sources.emplace_back(document);
        const auto take = [this] { m_take.start(); };
        connect(document, &CSkimtrailDoc::LinesChanged, this, take);
        connect(document, &CSkimtrailDoc::FirstReadDone, this, take);
        // Its store is gone with it: it is never read again.
        connect(document, &QObject::destroyed, this, [this, log] { m_merge.DropLog(log); });
    }
    // The sources may have been read already, and then no signal need come to start the first
    // merge.
    NoteNewLines();
}

QString CMergeFeed::NameOf(const std::vector<MergeSource>& sources)
{
    QStringList names;
    for (const MergeSource& source : sources)
        names.append(QFileInfo(source.Document->FilePath).fileName());
    return QStringLiteral("Merge of %1").arg(names.join(QStringLiteral(", ")));
}

bool CMergeFeed::SourcesRead() const
{
    const auto reading = [](const QPointer<CSkimtrailDoc>& source) {
        const CSkimtrailDoc* document = source.data();
        // A source that has closed leaves a null pointer and counts as read, so it cannot hold up
        // the others.
        return document != nullptr && document->IsReading();
    };
    return std::ranges::none_of(m_sources, reading);
}

void CMergeFeed::NoteNewLines()
{
    if (!SourcesRead())
        return;
    // The first notice after the reads moves the feed from Connecting to Live; later ones only
    // tell that lines wait.
    if (State() == FeedState::Connecting)
        SetState(FeedState::Live);
    else
        TellWaiting();
}

bool CMergeFeed::WriteInto(CAppendSink& sink)
{
    if (!SourcesRead())
        return false;
    LineOrigins origins;
    const std::int64_t bytes = m_merge.Decide(NowMicros(), origins);
    // The origins are recorded before the bytes are handed over, so a line's origin is known by
    // the time the line arrives.
    m_lines->Add(std::move(origins));
    return HandOver(sink, m_written, bytes,
        [this](char* room, std::int64_t n) { m_written += m_merge.WriteNext(room, n); });
}
