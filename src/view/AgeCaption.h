#pragma once

#include <QString>

#include <optional>

// The caption of a log right after it grew: "<path>, Last Modified: Now".
QString NowCaption(const QString& path);

// The caption of a log that last grew `elapsed` seconds ago, in seconds and, once there are any,
// broken down into minutes and hours. None while elapsed is 0 or less: the caption stays as it is.
std::optional<QString> FormatAgeCaption(const QString& path, long elapsed);
