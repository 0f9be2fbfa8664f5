#pragma once

#include "source/SourceKind.h"

// Every kind of log source, asked in turn which one a name is of, so that the shell and the
// document ask here instead of telling kinds apart themselves. A new kind of source is one
// class (SourceKinds.h) and one entry in the list of SourceRegistry.cpp.

// The kind of source name opens: the first in the list that recognises it, a local file when
// no other does.
const CSourceKind& SourceKindOf(const QByteArray& name);
// The kind of a local file, which the document reads itself.
const CSourceKind& LocalFileKind();
// The kind of a command's output: no name is of it, so that only asking for a command runs
// one.
const CSourceKind& CommandKind();
