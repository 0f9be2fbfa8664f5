#pragma once

#include "command/CommandHandlers.h"

class CSkimtrailView;

// The value that remembers whether new windows wrap long lines.
inline constexpr const char* WORD_WRAP_VALUE = "WordWrap";

// The commands that act on one pane and its log: copy, select all, clear the tags or the
// selection, go to the next or previous tag or mark, insert a mark, find, go to a line, follow
// the end, word wrap, and the Highlighting dialog. The pane is only pointed at and must outlive
// them.
class CPaneCommands
{
public:
    explicit CPaneCommands(CSkimtrailView& pane);

    const CCommandHandlers& Handlers() const { return m_handlers; }

private:
    void ToggleWordWrap();
    // Asks for a line number and goes there.
    void AskForLine();

    CSkimtrailView& m_pane;
    CCommandHandlers m_handlers;
};
