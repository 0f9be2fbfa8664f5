#pragma once

#include "search/FilterRules.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running program per user: a later start hands the files of its command line to the
// program that runs already, over a local socket that only this user can reach, and ends.
// The running program listens here and says which files arrived.
class CInstanceChannel : public QObject
{
    Q_OBJECT

public:
    // What a request read so far comes to.
    enum class Reading
    {
        Incomplete, // nothing wrong yet, but the end has not come
        Complete, // Files holds the request
        Malformed, // not a request of this program: the connection is dropped
    };
    struct Request
    {
        Reading State = Reading::Incomplete;
        QStringList Files;
        // The same paths as the system's own bytes, which need not be UTF-8; Files shows them.
        QList<QByteArray> NativeFiles;
        // The filter the files are to open with; no rule: none.
        FilterRules Filters;
    };

    // A request takes at most this many bytes and files; anything longer is malformed.
    static constexpr qsizetype MAX_REQUEST_BYTES = 1024 * 1024;
    static constexpr qsizetype MAX_REQUEST_FILES = 1000;
    // How long a connection may take to send its request before it is dropped.
    static constexpr int REQUEST_TIMEOUT_MS = 5000;

    // The socket of this user: SKIMTRAIL_INSTANCE_SOCKET when set (tests give their own),
    // else in $XDG_RUNTIME_DIR, a folder only the user can enter, else in the temporary
    // folder under the user's number.
    static QString DefaultServerName();

    // The request that hands over files (absolute paths) and what a request read so far
    // comes to. Each path travels as its own bytes, percent-encoded, and so does the filter
    // they open with, in its kept form.
    static QByteArray EncodeRequest(const QStringList& files);
    static QByteArray EncodeNativeRequest(
        const QList<QByteArray>& nativeFiles, const FilterRules& filters = {});
    static Request DecodeRequest(const QByteArray& bytes);

    // Hands files to the program listening at serverName; true when it took them. False, at
    // once, when nothing listens there or the socket is not this user's.
    static bool HandOver(const QString& serverName, const QStringList& files, int timeoutMs = 3000);
    static constexpr int HANDOVER_TIMEOUT_MS = 3000;
    static bool HandOverNative(const QString& serverName, const QList<QByteArray>& nativeFiles,
        int timeoutMs = HANDOVER_TIMEOUT_MS, const FilterRules& filters = {});

    explicit CInstanceChannel(QObject* parent = nullptr);
    ~CInstanceChannel() override;

    // Starts to listen at serverName, taking over a socket left behind by a program that
    // ended without closing it. False when another program listens there already or the
    // socket cannot be made; the program then runs on alone.
    bool Listen(const QString& serverName);

Q_SIGNALS:
    // A later start handed these files over (none: it only asks to be shown), to open with
    // filters. Sent once its connection has been answered.
    void FilesArrived(const QList<QByteArray>& nativeFiles, const FilterRules& filters);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    QLocalServer* m_pServer;
};
