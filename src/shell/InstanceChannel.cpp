#include "shell/InstanceChannel.h"

#include "search/FilterRulesText.h"
#include "source/SourceRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray g_header = QByteArrayLiteral("SKIMTRAIL-OPEN 1\n");
const QByteArray g_filePrefix = QByteArrayLiteral("F ");
const QByteArray g_filterPrefix = QByteArrayLiteral("R ");
const QByteArray g_end = QByteArrayLiteral("END\n");
const QByteArray g_answer = QByteArrayLiteral("OK\n");

// Whether the socket at path belongs to this user: anyone can make a socket of that name in a
// shared folder, and the paths handed over are nobody else's business.
bool OwnedByUser(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
}

} // namespace

QString CInstanceChannel::DefaultServerName()
{
    const QString forced = qEnvironmentVariable("SKIMTRAIL_INSTANCE_SOCKET");
    if (!forced.isEmpty())
        return forced;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("skimtrail.socket"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("skimtrail-%1.socket").arg(::geteuid()));
}

QByteArray CInstanceChannel::EncodeRequest(const QStringList& files)
{
    QList<QByteArray> nativeFiles;
    for (const QString& file : files)
        nativeFiles.append(QFile::encodeName(file));
    return EncodeNativeRequest(nativeFiles);
}

QByteArray CInstanceChannel::EncodeNativeRequest(
    const QList<QByteArray>& nativeFiles, const FilterRules& filters)
{
    // A UTF-8 name encodes as its text's UTF-8 would, so that either side may be older.
    QByteArray request = g_header;
    for (const QByteArray& file : nativeFiles)
        request += g_filePrefix + file.toPercentEncoding() + '\n';
    // Without a filter the request is as it always was, for a running program of before.
    if (!filters.Rules.empty())
        request += g_filterPrefix + FilterRulesToText(filters).toPercentEncoding() + '\n';
    return request + g_end;
}

CInstanceChannel::Request CInstanceChannel::DecodeRequest(const QByteArray& bytes)
{
    Request request;
    const auto malformed = [&request] {
        request.State = Reading::Malformed;
        request.Files.clear();
        request.NativeFiles.clear();
        request.Filters = {};
        return request;
    };
    bool filtersRead = false;
    if (bytes.size() > MAX_REQUEST_BYTES)
        return malformed();
    // The header may still be arriving; what is there must agree with it.
    if (!bytes.startsWith(g_header))
        return g_header.startsWith(bytes) ? request : malformed();
    qsizetype position = g_header.size();
    while (position < bytes.size()) {
        const qsizetype lineEnd = bytes.indexOf('\n', position);
        if (lineEnd < 0)
            return request;
        const QByteArray line = bytes.mid(position, lineEnd + 1 - position);
        position = lineEnd + 1;
        if (line == g_end) {
            // Nothing may follow the end.
            if (position != bytes.size())
                return malformed();
            request.State = Reading::Complete;
            return request;
        }
        if (line.startsWith(g_filterPrefix) && !filtersRead) {
            const std::optional<FilterRules> filters
                = FilterRulesFromText(QByteArray::fromPercentEncoding(
                    line.mid(g_filterPrefix.size(), line.size() - g_filterPrefix.size() - 1)));
            if (!filters)
                return malformed();
            request.Filters = *filters;
            filtersRead = true;
            continue;
        }
        if (!line.startsWith(g_filePrefix) || request.Files.size() >= MAX_REQUEST_FILES)
            return malformed();
        const QByteArray encoded
            = line.mid(g_filePrefix.size(), line.size() - g_filePrefix.size() - 1);
        const QByteArray nativeFile = QByteArray::fromPercentEncoding(encoded);
        const QString file = QFile::decodeName(nativeFile);
        // Only absolute paths: a relative one would be taken from wherever this program runs.
        // Another host's file is named in full by its remote form.
        if (nativeFile.isEmpty() || nativeFile.contains('\0')
            || !SourceKindOf(nativeFile).NamedInFull(nativeFile))
            return malformed();
        request.Files.append(file);
        request.NativeFiles.append(nativeFile);
    }
    return request;
}

bool CInstanceChannel::HandOver(const QString& serverName, const QStringList& files, int timeoutMs)
{
    QList<QByteArray> nativeFiles;
    for (const QString& file : files)
        nativeFiles.append(QFile::encodeName(file));
    return HandOverNative(serverName, nativeFiles, timeoutMs);
}

bool CInstanceChannel::HandOverNative(const QString& serverName,
    const QList<QByteArray>& nativeFiles, int timeoutMs, const FilterRules& filters)
{
    if (!OwnedByUser(serverName))
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(EncodeNativeRequest(nativeFiles, filters));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (answer.size() < g_answer.size()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.read(g_answer.size() - answer.size());
    }
    return answer == g_answer;
}

CInstanceChannel::CInstanceChannel(QObject* parent)
    : QObject(parent)
    , m_pServer(new QLocalServer(this))
{
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, &CInstanceChannel::OnNewConnection);
}

CInstanceChannel::~CInstanceChannel() = default;

bool CInstanceChannel::Listen(const QString& serverName)
{
    // Asked first, because listening with access for the user only replaces a socket of the
    // same name, even one that a running program answers on.
    QLocalSocket probe;
    probe.connectToServer(serverName);
    if (probe.waitForConnected(500))
        return false;
    // What is left there was left behind by a program that ended abruptly.
    if (QFileInfo::exists(serverName)
        && (!OwnedByUser(serverName) || !QLocalServer::removeServer(serverName)))
        return false;
    return m_pServer->listen(serverName);
}

void CInstanceChannel::OnNewConnection()
{
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // A peer that says nothing, or too little, is not waited for.
        QTimer::singleShot(REQUEST_TIMEOUT_MS, socket, [socket] { socket->abort(); });
        socket->setProperty("request", QByteArray());
    }
}

void CInstanceChannel::OnReadyRead(QLocalSocket* socket)
{
    // At most one byte past the limit is read, enough to see that the request is too long.
    QByteArray received = socket->property("request").toByteArray();
    received += socket->read(MAX_REQUEST_BYTES + 1 - received.size());
    socket->setProperty("request", received);
    const Request request = DecodeRequest(received);
    switch (request.State) {
    case Reading::Incomplete:
        return;
    case Reading::Malformed:
        socket->abort();
        return;
    case Reading::Complete:
        break;
    }
    socket->write(g_answer);
    socket->flush();
    socket->disconnectFromServer();
    // Opening may ask the user something; the peer has had its answer first.
    QMetaObject::invokeMethod(
        this,
        [this, files = request.NativeFiles, filters = request.Filters] {
            Q_EMIT FilesArrived(files, filters);
        },
        Qt::QueuedConnection);
}
