#pragma once

#include <QString>

class QPainter;
class QWidget;

// What a pane shows while its log's first read goes on in the background: a progress bar
// across the middle of pane, percent done, and text below it.
void PaintReadProgress(QPainter& painter, const QWidget& pane, int percent, const QString& text);
