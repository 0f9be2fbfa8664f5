#pragma once

#include "document/TextColours.h"
#include "render/HighlightLayer.h"

#include <QRgb>

#include <cstdint>
#include <optional>
#include <vector>

class CTextStore;
struct SCellPaint;

// The colour a terminal gives a palette index (xterm's 256 colours) or red, green and blue;
// none for the text's own colour. Bold brightens the first eight, as terminals do.
std::optional<QRgb> TermColourRgb(const STermColour& colour, bool bold);

// The colours the terminal codes of a log gave its text: over a line's level colour, which
// names the line's kind, and under a rule, a hit or the selection, which the user asked for.
class CTermColourLayer final : public CHighlightLayer
{
public:
    // plain gives the colours an inverse style swaps where the codes name none.
    CTermColourLayer(const CTextColours& colours, const CTextStore& store, const SCellPaint& plain);
    std::int32_t Collect(
        const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out) override;

private:
    const CTextColours& m_colours;
    const CTextStore& m_store;
    QRgb m_plainColor;
    QRgb m_plainBack;
    std::vector<CTextColours::SChange> m_changes;
};
