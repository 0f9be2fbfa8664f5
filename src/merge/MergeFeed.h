#pragma once

#include "merge/TimelineMerge.h"
#include "source/LogSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class CMergedLines;
class CSkimtrailDoc;
class CSourceKind;

// One log of a merge and how far its clock is behind (seconds; negative: ahead).
struct MergeSource
{
    CSkimtrailDoc* Document = nullptr;
    double OffsetSeconds = 0;
};

// The bytes of a merged log: the lines of its source documents merged by time, as a feed that
// the merged log's document takes like any other. Lines are a copy, so that all that works on a
// log works on the merge; they are written straight into the merged log's store when it takes
// them, after one of the sources gained complete lines. The first merge waits until no source
// is still in its first read; later lines are merged among themselves and appended. A source
// that closes keeps the lines it gave. Lives on the GUI thread, where the documents are; tells
// the lines' origins to the shared record as it hands them over.
class CMergeFeed final : public QObject, public CSourceFeed
{
    Q_OBJECT

public:
    CMergeFeed(const std::vector<MergeSource>& sources, std::shared_ptr<CMergedLines> lines);

    // What a merged log is called: "Merge of app.log, db.log".
    static QString NameOf(const std::vector<MergeSource>& sources);

    bool WriteInto(CAppendSink& sink) override;

private:
    // No source is in its first read.
    bool SourcesRead() const;
    // Tells the merged log that lines wait, once the sources were read.
    void NoteNewLines();

    CTimelineMerge m_merge;
    std::vector<QPointer<CSkimtrailDoc>> m_sources;
    std::shared_ptr<CMergedLines> m_lines;
    // Where the next bytes begin in the merged log.
    std::int64_t m_written = 0;
    // Gathers the changes of one turn of the event loop into one notice.
    QTimer m_take;
};

// The kind of a merged log: made by the merge, never named by a file nor kept in the session.
const CSourceKind& MergeKind();
