#pragma once

#include "source/LogSource.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class CSshPrompter;

// What the program that opens a log lends the source it makes.
struct SourceNeeds
{
    // The most of the log the document holds: of a larger file only that end is fetched.
    std::int64_t CapBytes = 0;
    // Asks the questions of SSH connections (host keys, passphrases, passwords).
    std::shared_ptr<CSshPrompter> Prompter;
};

// One kind of log source, by the form of the name the user gave (the command line, a file
// dialog, File > Open Remote, the recent files, the session): how such a name is recognised,
// what its log is shown and kept as, and where its bytes come from. Names are the system's
// own bytes, which need not be UTF-8. Kinds hold no state; the registry owns one of each.
class CSourceKind
{
public:
    virtual ~CSourceKind() = default;

    // Whether name is of this kind.
    virtual bool Recognises(const QByteArray& name) const = 0;
    // What the log of name goes by in its caption and in messages.
    virtual QString ShownName(const QByteArray& name) const = 0;
    // Equal for two names of one log, so that a log opened again is found among the open
    // ones: its shown name, unless the kind knows better.
    virtual QByteArray SameLogKey(const QByteArray& name) const;
    // The name a later start, or the running program it is handed to, opens the same log
    // by: a local path made absolute, keeping its bytes; another host's file in its shown
    // form.
    virtual QByteArray KeptName(const QByteArray& name) const = 0;
    // Whether a log of this kind can be opened again later, or by the running program; what
    // only this start can read (standard input) is neither remembered nor handed over.
    virtual bool Reopenable() const { return true; }
    // Whether its feed can be run again from its start once it ended (CSourceFeed::Restart).
    virtual bool Restartable() const { return false; }
    // Whether name means the same to a program that runs in another folder: a running
    // program takes only such names from another start.
    virtual bool NamedInFull(const QByteArray& name) const { return name.startsWith('/'); }
    // The worker that brings the log's bytes; null when the document reads and follows the
    // file at name itself.
    virtual std::unique_ptr<CSourceFeed> MakeFeed(
        const QByteArray& name, const SourceNeeds& needs) const = 0;
    // When the log's text last changed, in seconds since 1970, where that is known apart
    // from its reading: an archive is as old as its file.
    virtual std::optional<std::int64_t> ModifiedAt(const QByteArray& /*name*/) const
    {
        return std::nullopt;
    }
    // The local file or folder the log of name is read from, made absolute, so that a file
    // dialog can start beside it; empty for a log that is not read from one here.
    virtual QByteArray LocalPath(const QByteArray& /*name*/) const { return {}; }
    // What the caption says of its feed once it ended for good without a fault.
    virtual QString EndedNote() const { return {}; }
};
