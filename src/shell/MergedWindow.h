#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CChildFrame;
class CMainFrame;
class CMergedLines;
class CSkimtrailDoc;

// What the window of a merged log knows beyond its text: the documents its lines came from and
// where each line came from, so that a line is brought up in its own log's window. A child of
// the window's frame, found from it and gone with it.
class CMergedWindow : public QObject
{
    Q_OBJECT

public:
    CMergedWindow(CChildFrame* child, std::shared_ptr<const CMergedLines> lines,
        std::vector<QPointer<CSkimtrailDoc>> sources);

    // The merged window of child; null for the window of one log.
    static CMergedWindow* Of(const CChildFrame* child);

    // A line was pointed at (clicked, or asked for a context menu) since the window opened.
    bool HasPointedLine() const { return m_pointedLine >= 0; }
    // Brings the line last pointed at up in the window of its own log, selected; an empty
    // message when it did, else what to tell in the status bar (its log was closed).
    QString ShowInOwnLog(CMainFrame& frame) const;

private:
    std::shared_ptr<const CMergedLines> m_lines;
    std::vector<QPointer<CSkimtrailDoc>> m_sources;
    std::int64_t m_pointedLine = -1;
};
