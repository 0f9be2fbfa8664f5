#pragma once

#include "source/SourceKind.h"

// The kinds of log source the program knows. A new kind is one more class here and one
// more entry in the list of SourceRegistry.cpp.

// "-": standard input, read as it arrives until its writer closes it.
class CStandardInputKind : public CSourceKind
{
public:
    bool Recognises(const QByteArray& name) const override;
    QString ShownName(const QByteArray& name) const override;
    QByteArray KeptName(const QByteArray& name) const override;
    bool Reopenable() const override { return false; }
    std::unique_ptr<CSourceFeed> MakeFeed(
        const QByteArray& name, const SourceNeeds& needs) const override;
    QString EndedNote() const override;
};

// A named pipe (FIFO): read as standard input is, from when a writer opens it until it closes
// it; opening it never waits for a writer.
class CFifoKind : public CSourceKind
{
public:
    bool Recognises(const QByteArray& name) const override;
    QString ShownName(const QByteArray& name) const override;
    QByteArray KeptName(const QByteArray& name) const override;
    std::unique_ptr<CSourceFeed> MakeFeed(
        const QByteArray& name, const SourceNeeds& needs) const override;
    QString EndedNote() const override;
    QByteArray LocalPath(const QByteArray& name) const override;
};

// A command line's output, run through the shell: opened only by asking for a command (its
// option or dialog), never from a name, so that no file name runs anything. Not kept in the
// session or the recent files: a command is run again only when the user asks.
class CCommandKind : public CSourceKind
{
public:
    bool Recognises(const QByteArray& /*name*/) const override { return false; }
    // "$ tail -f app.log": the command as typed, after a prompt.
    QString ShownName(const QByteArray& name) const override;
    QByteArray KeptName(const QByteArray& name) const override { return name; }
    bool Reopenable() const override { return false; }
    bool Restartable() const override { return true; }
    std::unique_ptr<CSourceFeed> MakeFeed(
        const QByteArray& name, const SourceNeeds& needs) const override;
    // Runs line here, or on the host it names ("web1:journalctl -f", as RemoteCommand reads
    // it) over that host's shared connection.
    static std::unique_ptr<CSourceFeed> MakeCommandFeed(
        const QByteArray& line, bool autoRestart, const SourceNeeds& needs);
};

// A file on another host, followed over SFTP: user@host:/path, host:path or
// sftp://user@host:port/path. A name of that form that also names an existing local file
// is the local one.
class CRemoteFileKind : public CSourceKind
{
public:
    bool Recognises(const QByteArray& name) const override;
    QString ShownName(const QByteArray& name) const override;
    QByteArray KeptName(const QByteArray& name) const override;
    bool NamedInFull(const QByteArray& /*name*/) const override { return true; }
    std::unique_ptr<CSourceFeed> MakeFeed(
        const QByteArray& name, const SourceNeeds& needs) const override;
};

// The systemd journal: "journal:" this machine's, "journal:PATH" a journal file or a folder
// of them; read from the journal and followed. A name of that form that also names an
// existing local file is the local one.
class CJournalKind : public CSourceKind
{
public:
    bool Recognises(const QByteArray& name) const override;
    QString ShownName(const QByteArray& name) const override;
    QByteArray KeptName(const QByteArray& name) const override;
    bool NamedInFull(const QByteArray& /*name*/) const override { return true; }
    std::unique_ptr<CSourceFeed> MakeFeed(
        const QByteArray& name, const SourceNeeds& needs) const override;
    QByteArray LocalPath(const QByteArray& name) const override;
};

// A local log with its older rotations beside it, as one log in the order it was written,
// following the live file: "rotations:PATH". A name of that form that also names an existing
// local file is the local one.
class CRotationsKind : public CSourceKind
{
public:
    bool Recognises(const QByteArray& name) const override;
    // "/var/log/app.log with 4 rotations".
    QString ShownName(const QByteArray& name) const override;
    // The same log however many rotations it has now.
    QByteArray SameLogKey(const QByteArray& name) const override { return KeptName(name); }
    QByteArray KeptName(const QByteArray& name) const override;
    bool NamedInFull(const QByteArray& name) const override;
    std::unique_ptr<CSourceFeed> MakeFeed(
        const QByteArray& name, const SourceNeeds& needs) const override;
    QByteArray LocalPath(const QByteArray& name) const override;
};

// The name a log with its rotations is opened by, for the live file at path.
QByteArray WithRotationsName(const QByteArray& livePath);

// A local compressed rotation (.gz, .xz, .zst, .bz2), read decompressed once and not followed.
class CArchiveFileKind : public CSourceKind
{
public:
    bool Recognises(const QByteArray& name) const override;
    QString ShownName(const QByteArray& name) const override;
    QByteArray KeptName(const QByteArray& name) const override;
    std::unique_ptr<CSourceFeed> MakeFeed(
        const QByteArray& name, const SourceNeeds& needs) const override;
    std::optional<std::int64_t> ModifiedAt(const QByteArray& name) const override;
    QByteArray LocalPath(const QByteArray& name) const override;
};

// Any other name: a local file, which the document reads and follows itself. Two names
// that resolve to one file are one log.
class CLocalFileKind : public CSourceKind
{
public:
    bool Recognises(const QByteArray& /*name*/) const override { return true; }
    QString ShownName(const QByteArray& name) const override;
    QByteArray SameLogKey(const QByteArray& name) const override;
    QByteArray KeptName(const QByteArray& name) const override;
    std::unique_ptr<CSourceFeed> MakeFeed(
        const QByteArray& name, const SourceNeeds& needs) const override;
    QByteArray LocalPath(const QByteArray& name) const override;
};
