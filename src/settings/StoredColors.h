#pragma once

#include "render/LogRenderer.h"

class CSettingsKey;

// One of the eight colours a log is painted in: its value name in the settings store and the
// renderer field that holds it.
struct StoredColor
{
    const char* Name;
    COLORREF CLogRenderer::*Field;
};

// The eight colours in the fixed order in which every load and every save visits them.
inline constexpr StoredColor STORED_COLORS[] = {
    { "LineBackColor", &CLogRenderer::LineBackColor },
    { "LineColor", &CLogRenderer::LineColor },
    { "NewTextColor", &CLogRenderer::NewTextColor },
    { "TextBackColor", &CLogRenderer::TextBackColor },
    { "TextColor", &CLogRenderer::TextColor },
    { "SelBackColor", &CLogRenderer::SelBackColor },
    { "SelColor", &CLogRenderer::SelColor },
    { "TagColor", &CLogRenderer::TagColor },
};

// The background of a search hit: stored beside the eight, in the same form, but not one of
// the colours the Settings dialog offers or saves.
inline constexpr StoredColor MATCH_BACK_COLOR = { "MatchBackColor", &CLogRenderer::MatchBackColor };

// Reads the eight colours and MatchBackColor from the key's base path into renderer; each
// colour the store lacks keeps the value renderer already holds. The gradient is left to the
// caller.
void ReadStoredColors(const CSettingsKey& key, CLogRenderer& renderer);
// Writes all eight colours of renderer to the key's base path (not MatchBackColor).
void WriteStoredColors(const CSettingsKey& key, const CLogRenderer& renderer);
