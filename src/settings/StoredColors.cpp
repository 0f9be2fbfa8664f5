/*
 * Moves the colours between a renderer and the settings store by walking STORED_COLORS, so a row
 * added to that table is both loaded and saved.
 */
#include "settings/StoredColors.h"

#include "settings/SettingsKey.h"

void ReadStoredColors(const CSettingsKey& key, CLogRenderer& renderer)
{
    for (const StoredColor& color : STORED_COLORS)
        renderer.*color.Field = key.ReadDword("", color.Name, renderer.*color.Field);
    renderer.*MATCH_BACK_COLOR.Field
        = key.ReadDword("", MATCH_BACK_COLOR.Name, renderer.*MATCH_BACK_COLOR.Field);
    // Any nonzero number turns the switch on; saving writes 1 or 0.
    renderer.ColorLevels = key.ReadDword("", COLOR_LEVELS_NAME, renderer.ColorLevels ? 1 : 0) != 0;
}

void WriteStoredColors(const CSettingsKey& key, const CLogRenderer& renderer)
{
    for (const StoredColor& color : STORED_COLORS)
        key.WriteDword("", color.Name, renderer.*color.Field);
    key.WriteDword("", COLOR_LEVELS_NAME, renderer.ColorLevels ? 1 : 0);
}
