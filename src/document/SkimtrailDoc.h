#pragma once

#include "command/CommandTarget.h"
#include "textstore/TextStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

// True while a ReadAppended runs in any document, so that a read never starts inside another.
extern bool g_bReading;

// One open log file: its path, how much of it has been read, and the text read so far.
// Reads only; the file is opened and closed again on every poll.
class CSkimtrailDoc : public QObject, public CCmdTarget
{
    Q_OBJECT

public:
    explicit CSkimtrailDoc(QObject* parent = nullptr);

    // Reads the whole file. False: not opened, and OpenError says why, naming the file.
    bool OnOpenDocument(const QString& path);
    // Appends what the file gained since the last read; true when bytes arrived.
    bool ReadAppended();

    // The title that the child window and its tab show (the view keeps it current).
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title);

    // The Find command: the Find dialog, aimed at FindTarget.
    void OnFind();

    std::int32_t BytesRead = 0;
    QString FilePath;
    CTextStore Store;
    QPointer<QWidget> FindTarget;

    // Why the last OnOpenDocument failed, as a sentence for a message box.
    QString OpenError;
    // The file grew past what the store can hold; reading stopped at the limit.
    bool SizeLimitReached = false;

Q_SIGNALS:
    void TitleChanged(const QString& title);

private:
    QString m_title;
};
