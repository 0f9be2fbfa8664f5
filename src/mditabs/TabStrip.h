#pragma once

#include "mditabs/TabLabels.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class QStyleOptionTab;

// A tab control whose tabs wrap into as many rows as their widths need along its bottom edge,
// with the display area above them, painted with the current QStyle. The rows keep the order of
// their tabs, the first next to the display area, whichever tab is selected; with no tab there
// is no row and the display area fills the client area. Each tab has a close button at its
// right end; it, and a middle click anywhere on the tab, ask for the tab to close. The client area
// is the widget less its contents margins. The image list that the items index belongs to the owner
// of the strip. What the strip measures (tab widths, shortened labels, the layout) is kept until
// a text, the font, the style or the size changes, and a text change repaints only the tabs it
// moves, so that titles that change every second cost little.
//
// A title reads "NAME, STATUS": the name is everything before its last ", " (a path), the
// status an age that ticks. A tab is as wide as its title needs, between room for a few letters
// and the strip's width, and the rows are packed from the left. The strip never moves because a
// status ticked: a title is measured in its steady shape (CTabLabels), each counter with the room
// it may take over a minute, and while its name stays a tab never gets narrower. With a limit
// on the band of rows, tabs too wide for it are cut to one width, yet never below the room of
// their file names; their labels elide in the middle of the name's folders, keeping the file
// name and the status, and drop the status before the file name is cut. A tab's tool tip is its
// tip, or its title without one.
//
// A tab may also show its activity, a small sparkline of lines a second over the last minute
// (its figures in the tool tip), and an accent colour that fills it. Each repaints only the
// tab it changes, and activity only when a bar that shows changes height.
class CTabStrip : public QWidget
{
    Q_OBJECT

public:
    explicit CTabStrip(QWidget* parent = nullptr);

    int GetItemCount() const;
    void InsertItem(int index, const QString& text, int image);
    void DeleteItem(int index);
    QString GetItemText(int index) const;
    void SetItemText(int index, const QString& text);
    int GetItemImage(int index) const;
    // What the tool tip over the tab says instead of its title; empty for the title.
    void SetItemTip(int index, const QString& tip);
    QString GetItemTip(int index) const;
    // Fills the tab with colour; an invalid colour takes the accent away.
    void SetItemAccent(int index, const QColor& colour);
    QColor GetItemAccent(int index) const;
    // The lines of each of the last seconds, oldest first. The first call gives the tab room
    // for its sparkline.
    void SetItemActivity(int index, const std::vector<std::uint32_t>& perSecond);
    // The heights in pixels of the sparkline's bars, oldest first; empty without activity.
    QList<int> GetItemSparkHeights(int index) const;
    void SetImageList(const QList<QPixmap>* images);
    void SetHotTracking(bool hotTracking);
    // The most height, in pixels, that the strip may take below its display area: the rows of
    // tabs, the inner margin and the bottom contents margin. At least one row always shows;
    // negative for no limit. Rows beyond the limit are out of view (their tabs' rectangles are
    // empty) until the wheel over the strip scrolls them in; selecting a tab brings its row
    // back next to the display area.
    void SetMaxBandHeight(int height);
    // The text that tab index shows: its title, or the title shortened to fit.
    QString GetItemLabel(int index) const;

    int GetCurSel() const;
    // Selects index, or nothing with -1, without calling OnSelChange; an index out of range
    // changes nothing. Returns the previous selection.
    int SetCurSel(int index);
    int GetHotItem() const;

    // The item under point (widget coordinates), or -1.
    int HitTest(const QPoint& point) const;
    QRect GetItemRect(int index) const;
    // The close button of tab index; empty for a tab out of view.
    QRect GetCloseRect(int index) const;
    // The rows in view.
    int GetRowCount() const;
    // The display area inside rect, a rectangle of the client area: the band that the rows of
    // tabs take at rect's width and the inner margins are removed. It may come out inverted.
    QRect AdjustRect(const QRect& rect) const;

protected:
    // The client area, never of negative size.
    QRect ClientRect() const;
    // Called after a click has changed the selection.
    virtual void OnSelChange() { }
    // Called when the user asks for tab index to close.
    virtual void OnCloseItem(int /*index*/) { }
    // Called when the user asks for the menu of tab index, at globalPos.
    virtual void OnItemMenu(int /*index*/, const QPoint& /*globalPos*/) { }

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // What a tab's shape, drawn without its label, depends on.
    struct ShapeKey
    {
        QSize size;
        int state = 0;
        int position = 0;
        int selectedPosition = 0;
        QColor accent;
        qint64 palette = 0;
        qreal pixelRatio = 0;
        bool operator==(const ShapeKey&) const = default;
    };
    struct Item
    {
        QString text;
        QString tip;
        int image = -1;
        // Measurements of text, made when first needed: the natural width of the tab (-1 while
        // unmeasured) and the text width it holds, the name it was measured for, its width
        // without the text, whether it had an icon then, and the label shortened to labelRoom
        // pixels (-1 while not made).
        int width = -1;
        int textWidth = 0;
        bool widthStale = false;
        QString measuredName;
        int chrome = 0;
        // The narrowest the tab may be cut to: room for its file name whole.
        int leastWidth = 0;
        bool hasImage = false;
        QString label;
        int labelRoom = -1;
        QColor accent;
        bool hasActivity = false;
        std::vector<std::uint32_t> activity;
        QList<int> sparkHeights;
        // The tab's shape as last drawn, reaching as far as its painted rectangle.
        QPixmap shape;
        ShapeKey shapeKey;
    };
    // Where the items go inside one client rectangle.
    struct Layout
    {
        QRect client;
        QList<QRect> rects;
        QList<int> widths;
        // The rows in view, and all the rows the tabs wrap into.
        int rows = 1;
        int allRows = 1;
        QRect displayRect;
    };

    const Layout& CurrentLayout() const;
    Layout LayOut(const QRect& client) const;
    // The first row in view, given the rows and how many of them show.
    int FirstRow(const QList<QList<int>>& rows, int shown) const;
    QList<QList<int>> WrapIntoRows(const QList<int>& widths, int width) const;
    QList<int> TabWidths(int maxWidth) const;
    // The rows that the band limit leaves room for, or -1 without a limit.
    int MaxRows() const;
    int ShownRows(int rows) const;
    // The widths cut to cap, yet with keepNames never below room for a tab's file name.
    QList<int> CappedWidths(const QList<int>& widths, int cap, bool keepNames) const;
    int NaturalWidth(int index) const;
    // The measures in the strip's font as it is now.
    CTabLabels& Labels() const;
    const QString& Label(int index, int width) const;
    void ForgetMeasurements();
    void UpdateMovedTabs(const Layout& before);
    QRect PaintedRect(const QRect& tabRect) const;
    QSize TabSize(int index, int textWidth) const;
    // The pixels across tab index that are not its label's.
    int ChromeWidth(int index) const;
    // The least room for a label: a few letters.
    int FewLettersWidth() const;
    // Where the parts of tab index go across tabRect; a part the tab has not is empty.
    struct TabParts
    {
        QRect icon;
        QRect label;
        QRect spark;
        QRect close;
    };
    TabParts PartsOf(int index, const QRect& tabRect) const;
    QRect CloseRect(const QRect& tabRect) const;
    QSize CloseSize() const;
    int RowHeight() const;
    int InnerMargin() const;
    QSize IconSize() const;
    const QPixmap* ImageOf(int index) const;
    QStyleOptionTab TabOption(int index, const Layout& layout) const;
    void PaintDisplayFrame(QPainter& painter, const Layout& layout) const;
    void PaintTab(QPainter& painter, QStyleOptionTab option) const;
    void PaintTabShape(QPainter& painter, const QStyleOptionTab& option) const;
    void SetHotItem(int index);

    // Pixels across a tab: before its icon; between the icon and the label, which the icon's own
    // clear border widens; between the label, the sparkline and the close button; and after the
    // close button, whose glyph has a clear border of its own.
    static constexpr int EdgeRoom = 2;
    static constexpr int IconGap = 1;
    static constexpr int PartGap = 2;
    static constexpr int CloseEdgeRoom = 1;

    // The measuring caches; const queries fill them.
    mutable QList<Item> m_items;
    mutable std::optional<Layout> m_layout;
    mutable int m_nRowHeight = -1;
    mutable CTabLabels m_labels;
    int m_nMaxBandHeight = -1;
    // The row that the band starts with, kept where it was while the selected tab's row is in
    // view; the wheel moves it on, and then the band stays where the wheel left it until
    // another tab is selected.
    mutable int m_firstRow = 0;
    bool m_bandScrolled = false;
    // The tab whose close button a left press went down on, or -1.
    int m_closePressed = -1;
    const QList<QPixmap>* m_pImages = nullptr;
    int m_nCurSel = -1;
    int m_nHotItem = -1;
    bool m_bHotTracking = true;
};
