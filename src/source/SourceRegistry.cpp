#include "source/SourceRegistry.h"

#include "source/SourceKinds.h"

#include <array>

namespace {

const CStandardInputKind g_standardInput;
const CFifoKind g_fifo;
const CJournalKind g_journal;
const CRotationsKind g_rotations;
const CRemoteFileKind g_remoteFile;
const CArchiveFileKind g_archiveFile;
const CLocalFileKind g_localFile;
const CCommandKind g_command;

// In the order they are asked: a name that names a FIFO is one, whatever its form; a kind comes
// before those whose names it takes over (a journal or a log with rotations before the remote host
// its name could also be, a remote form before the local file it could also be), and the local
// file, which takes every name, comes last.
const std::array<const CSourceKind*, 7> g_kinds {
    &g_standardInput,
    &g_fifo,
    &g_journal,
    &g_rotations,
    &g_remoteFile,
    &g_archiveFile,
    &g_localFile,
};

} // namespace

const CSourceKind& SourceKindOf(const QByteArray& name)
{
    for (const CSourceKind* kind : g_kinds) {
        if (kind->Recognises(name))
            return *kind;
    }
    return g_localFile;
}

const CSourceKind& LocalFileKind()
{
    return g_localFile;
}

const CSourceKind& CommandKind()
{
    return g_command;
}
