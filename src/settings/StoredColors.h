#pragma once

#include "render/LogRenderer.h"

class CSettingsKey;

// One of the colours a log is painted in: its value name in the settings store and the
// renderer field that holds it.
struct StoredColor
{
    const char* Name;
    COLORREF CLogRenderer::*Field;
};

// The colours the Settings dialog offers, in the fixed order in which every load and every save
// visits them.
inline constexpr StoredColor STORED_COLORS[] = {
    { "LineBackColor", &CLogRenderer::LineBackColor },
    { "LineColor", &CLogRenderer::LineColor },
    { "NewTextColor", &CLogRenderer::NewTextColor },
    { "TextBackColor", &CLogRenderer::TextBackColor },
    { "TextColor", &CLogRenderer::TextColor },
    { "SelBackColor", &CLogRenderer::SelBackColor },
    { "SelColor", &CLogRenderer::SelColor },
    { "TagColor", &CLogRenderer::TagColor },
    { "ErrorColor", &CLogRenderer::ErrorColor },
    { "WarningColor", &CLogRenderer::WarningColor },
    { "DebugColor", &CLogRenderer::DebugColor },
};

// Whether lines are coloured by their level: stored beside the colours, 1 for on, 0 for off.
inline constexpr const char* COLOR_LEVELS_NAME = "ColorLevels";

// The background of a search hit: stored beside the others, in the same form, but not one of
// the colours the Settings dialog offers or saves.
inline constexpr StoredColor MATCH_BACK_COLOR = { "MatchBackColor", &CLogRenderer::MatchBackColor };

// Reads the stored colours, MatchBackColor and the level switch from the key's base path into
// renderer; each value the store lacks keeps the one renderer already holds. The gradient is
// left to the caller.
void ReadStoredColors(const CSettingsKey& key, CLogRenderer& renderer);
// Writes the stored colours and the level switch of renderer to the key's base path (not
// MatchBackColor).
void WriteStoredColors(const CSettingsKey& key, const CLogRenderer& renderer);
