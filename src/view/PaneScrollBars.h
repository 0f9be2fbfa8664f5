#pragma once

#include "view/Viewport.h"

#include <QRect>
#include <QString>
#include <Qt>

#include <optional>

class QScrollBar;
class QWidget;

// The two scroll bars a log pane keeps of its own: made hidden and unfocusable, mirroring
// what its viewport says, and telling it what the user asked of them.

// The step a bar's action asks for; null for a drag of the thumb and for no action.
std::optional<ScrollStep> StepOfAction(int action);
QScrollBar* MakeScrollBar(Qt::Orientation orientation, const QString& name, QWidget* parent);
// Shows the bar as the viewport wants it, at place; a hidden bar keeps its last range.
void MirrorBar(QScrollBar& bar, const ScrollBarState& state, const QRect& place);
