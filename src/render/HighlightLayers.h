#pragma once

#include "render/HighlightLayer.h"
#include "render/HighlightStack.h"
#include "render/MatchRanges.h"

#include <QRgb>

#include <cstdint>
#include <vector>

class CHighlightCache;
class CHighlightRules;
class CLogRenderer;
class CMatcher;
class CRowMap;
class CTextStore;
struct PaintInput;

// The text's own colours, under every layer: the settled end of the fade gradient on the text
// background.
SCellPaint PlainCellPaint(const CLogRenderer& renderer);

// The band under the current line: the text background moved a little toward black, or on a
// dark background toward white, so that it shows without hiding any colour drawn over it.
QRgb CurrentLineBack(const CLogRenderer& renderer);

// Lays the layers of one paint on the stack, bottom to top: the band of the current line, the
// colours of the lines' levels, then those the log's terminal codes gave its text, then
// highlight rules, then the search's
// hits, then the fade of new text, then the dimming of context lines, then the selection, so
// that the selection shows over all, fading text keeps its gradient over a rule (dimmed on a
// context line), and a hit's background shows over a rule's. A
// new kind of highlight is one more layer here. The renderer, store and cache must outlive the
// stack; the cache is needed only with active rules.
void StackHighlightLayers(CHighlightStack& stack, const CLogRenderer& renderer,
    const CTextStore& store, const PaintInput& input, CHighlightCache* rulesCache);

// The band of the current line, the whole row past its end included.
class CCurrentLineLayer final : public CHighlightLayer
{
public:
    CCurrentLineLayer(std::int32_t line, QRgb back);
    std::int32_t Collect(
        const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out) override;

private:
    std::int32_t m_line;
    QRgb m_back;
};

// The text colour of a line that names its level (error, warning, debug), whole: under the
// rules, so that a rule the user made wins over it.
class CLevelLayer final : public CHighlightLayer
{
public:
    CLevelLayer(const CLogRenderer& renderer, const CTextStore& store);
    std::int32_t Collect(
        const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out) override;

private:
    const CLogRenderer& m_renderer;
    const CTextStore& m_store;
};

// The colours of the highlight rules: each span in its rule's colours, and where one rule
// colours the whole line, the rest of the line and the row past its end in that rule's.
class CRuleLayer final : public CHighlightLayer
{
public:
    CRuleLayer(const CHighlightRules& rules, CHighlightCache& cache, const CTextStore& store);
    std::int32_t Collect(
        const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out) override;

private:
    const CHighlightRules& m_rules;
    CHighlightCache& m_cache;
    const CTextStore& m_store;
};

// The background of the hits of the search's matcher, found only around the bytes that show.
class CSearchHitLayer final : public CHighlightLayer
{
public:
    CSearchHitLayer(const CMatcher& matcher, QRgb back, const CTextStore& store);
    std::int32_t Collect(
        const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out) override;

private:
    const CMatcher& m_matcher;
    QRgb m_back;
    const CTextStore& m_store;
    CMatchRanges m_hits;
};

// The gradient colour of text lately appended, by the countdown of its fade slot; where two
// slots hold a byte, the first in the store's table counts. On a line coloured by its level the
// gradient ends in the level's colour.
class CFadeLayer final : public CHighlightLayer
{
public:
    CFadeLayer(const CLogRenderer& renderer, const CTextStore& store);
    std::int32_t Collect(
        const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out) override;

private:
    const CLogRenderer& m_renderer;
    const CTextStore& m_store;
};

// Context lines of the paint's row map, whole, drawn dimmer than the lines the map is about.
class CContextLineLayer final : public CHighlightLayer
{
public:
    CContextLineLayer(const CRowMap& rows, const CTextStore& store);
    std::int32_t Collect(
        const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out) override;

private:
    const CRowMap& m_rows;
    const CTextStore& m_store;
};

// The selected bytes in the selection's colours, and the row past its end where the selection
// holds the line break (or goes on into the next row of a wrapped line).
class CSelectionLayer final : public CHighlightLayer
{
public:
    CSelectionLayer(const CLogRenderer& renderer, const CTextStore& store);
    std::int32_t Collect(
        const SHighlightLine& line, std::int32_t from, std::vector<SHighlightRange>& out) override;

private:
    QRgb m_color;
    QRgb m_back;
    const CTextStore& m_store;
};
