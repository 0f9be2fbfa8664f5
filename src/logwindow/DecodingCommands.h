#pragma once

#include <QStringList>

#include <functional>

class CCommandHandlers;
class CSkimtrailDoc;
class QWidget;

// Adds the commands of View > Encoding and View > Colour Codes for one log: each reads the log
// as its item says (an encoding; its colour codes as colours, hidden or raw) and is checked
// while the log is read so. A choice that changes the text reads the file again; when it
// cannot, a message box over window says why, naming the file. repaint draws the log again.
void AddDecodingCommands(CCommandHandlers& commands, CSkimtrailDoc& document, QWidget* window,
    std::function<void()> repaint);

// The encodings Other... offers beyond those of the menu, as QStringDecoder names them; only
// those it can decode here.
QStringList OtherEncodings();
