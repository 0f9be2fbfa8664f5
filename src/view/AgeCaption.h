#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The caption of a log right after it grew: "<path>, Last Modified: Now".
QString NowCaption(const QString& path);

// The caption of a log that last grew `elapsed` seconds ago, in seconds and, once there are any,
// broken down into minutes and hours. None while elapsed is 0 or less: the caption stays as it is.
std::optional<QString> FormatAgeCaption(const QString& path, long elapsed);

// The path as a caption shows it: " (last 1.7 GiB)" when only the log's end is held (held:
// how much of it is, 0 when all of it is), " (deleted)" while no file is at the path.
QString CaptionPath(const QString& path, std::int64_t held, bool deleted);

// The text of a view whose first read is still running.
QString ReadingText(const QString& path, int percent);
