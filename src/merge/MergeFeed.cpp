#include "merge/MergeFeed.h"

#include "document/SkimtrailDoc.h"
#include "merge/MergedLines.h"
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
    connect(&m_take, &QTimer::timeout, this, &CMergeFeed::TakeNewLines);
    for (const MergeSource& source : sources) {
        CSkimtrailDoc* document = source.Document;
        const auto log = static_cast<std::uint32_t>(m_sources.size());
        const TimeMicros reference
            = document->ModifiedAtOpen ? *document->ModifiedAtOpen * 1'000'000 : NowMicros();
        m_merge.AddLog(&document->Store, std::llround(source.OffsetSeconds * 1e6), reference);
        m_sources.emplace_back(document);
        const auto take = [this] { m_take.start(); };
        connect(document, &CSkimtrailDoc::LinesChanged, this, take);
        connect(document, &CSkimtrailDoc::FirstReadDone, this, take);
        // Its store is gone with it: it is never read again.
        connect(document, &QObject::destroyed, this, [this, log] { m_merge.DropLog(log); });
    }
    TakeNewLines();
}

QString CMergeFeed::NameOf(const std::vector<MergeSource>& sources)
{
    QStringList names;
    for (const MergeSource& source : sources)
        names.append(QFileInfo(source.Document->FilePath).fileName());
    return QStringLiteral("Merge of %1").arg(names.join(QStringLiteral(", ")));
}

void CMergeFeed::TakeNewLines()
{
    const auto reading = [](const QPointer<CSkimtrailDoc>& source) {
        const CSkimtrailDoc* document = source.data();
        return document != nullptr && document->IsReading();
    };
    if (std::ranges::any_of(m_sources, reading))
        return;
    std::string text;
    std::vector<LineOrigin> origins;
    m_merge.Take(NowMicros(), text, origins);
    m_lines->Add(std::move(origins));
    if (!text.empty())
        Put(std::move(text));
    if (State() == FeedState::Connecting)
        SetState(FeedState::Live);
}
