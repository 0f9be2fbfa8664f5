/*
 * Keeps the font of the logs in the settings store as two parts: the font the user chose, and a
 * zoom held as a pixel offset from its size. Current adds the two on each call, so no font is
 * cached here. Ctrl+wheel events pass from eventFilter through ZoomByWheel and ZoomBy to
 * WriteZoom, which stores the offset and emits FontChanged. WriteChosenFont emits nothing;
 * AnnounceChosen does that separately.
 */
#include "settings/ViewFont.h"

#include "settings/UserSettings.h"

#include <QSettings>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace {

constexpr const char* FAMILY_VALUE = "FontFamily";
constexpr const char* SIZE_VALUE = "FontPixelSize";
constexpr const char* TAB_WIDTH_VALUE = "TabWidth";
constexpr const char* ZOOM_VALUE = "FontZoom";
constexpr int WHEEL_NOTCH = 120;

// A missing value reads as empty text and fails to convert, so it gives none, distinct from a
// stored 0.
std::optional<int> ReadNumber(const QSettings& store, const char* name)
{
    bool number = false;
    const int value = store.value(QLatin1String(name)).toString().toInt(&number);
    return number ? std::optional<int>(value) : std::nullopt;
}

bool IsFontSize(int pixels)
{
    return pixels >= LEAST_FONT_PIXELS && pixels <= MOST_FONT_PIXELS;
}

} // namespace

SDisplayFont DefaultViewFont()
{
    return { QStringLiteral("courier new"), 14, 8 };
}

bool IsChoosableTabWidth(int cells)
{
    return cells == 4 || cells == 8;
}

// Each value falls back alone: a bad size still leaves a stored family and tab width in force.
SDisplayFont ReadChosenFont()
{
    const QSettings store = OpenUserSettings();
    SDisplayFont font = DefaultViewFont();
    const QString family = store.value(QLatin1String(FAMILY_VALUE)).toString().trimmed();
    if (!family.isEmpty())
        font.Family = family;
    if (const std::optional<int> size = ReadNumber(store, SIZE_VALUE); size && IsFontSize(*size))
        font.PixelSize = *size;
    if (const std::optional<int> tab = ReadNumber(store, TAB_WIDTH_VALUE);
        tab && IsChoosableTabWidth(*tab))
        font.TabSize = *tab;
    return font;
}

void WriteChosenFont(const SDisplayFont& font)
{
    QSettings store = OpenUserSettings();
    store.setValue(QLatin1String(FAMILY_VALUE), font.Family);
    store.setValue(QLatin1String(SIZE_VALUE), QString::number(font.PixelSize));
    store.setValue(QLatin1String(TAB_WIDTH_VALUE), QString::number(font.TabSize));
    // The offset belonged to the old size; dropping it makes the new size show exactly as chosen.
    store.remove(QLatin1String(ZOOM_VALUE));
    store.sync();
}

CViewFont& CViewFont::Instance()
{
    static CViewFont font;
    return font;
}

SDisplayFont CViewFont::Current() const
{
    SDisplayFont font = ReadChosenFont();
    const int zoom = ReadNumber(OpenUserSettings(), ZOOM_VALUE).value_or(0);
    font.PixelSize = std::clamp(font.PixelSize + zoom, LEAST_FONT_PIXELS, MOST_FONT_PIXELS);
    return font;
}

void CViewFont::ZoomBy(int pixels)
{
    const int chosen = ReadChosenFont().PixelSize;
    const int before = Current().PixelSize;
    const int after = std::clamp(before + pixels, LEAST_FONT_PIXELS, MOST_FONT_PIXELS);
    // At either limit nothing is written or signalled.
    if (after == before)
        return;
    // Counted from the chosen size, not the shown one: chosen 14, shown 16, one pixel more stores
    // 3.
    WriteZoom(after - chosen);
}

void CViewFont::ResetZoom()
{
    if (Current().PixelSize != ReadChosenFont().PixelSize)
        WriteZoom(0);
}

void CViewFont::ZoomByWheel(int angleDelta)
{
    m_wheelRest += angleDelta;
    const int notches = m_wheelRest / WHEEL_NOTCH;
    // Keeps the part notch for the next event: three deltas of 50 make 150, one notch with 30
    // left. Division truncates toward zero, so -150 likewise leaves -30.
    m_wheelRest -= notches * WHEEL_NOTCH;
    if (notches != 0)
        ZoomBy(notches);
}

void CViewFont::AnnounceChosen()
{
    Q_EMIT FontChanged();
}

bool CViewFont::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if ((wheel->modifiers() & Qt::ControlModifier) != 0) {
            ZoomByWheel(wheel->angleDelta().y());
            // Consumes the event even when no full notch has built up, so the watched object
            // doesn't also scroll.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CViewFont::WriteZoom(int pixels)
{
    QSettings store = OpenUserSettings();
    store.setValue(QLatin1String(ZOOM_VALUE), QString::number(pixels));
    store.sync();
    Q_EMIT FontChanged();
}
