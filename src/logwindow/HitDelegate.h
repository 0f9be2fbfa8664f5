#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints a cell's text on one line with its hits (the model's HITS_ROLE, start and length
// pairs in the text's characters) on the hit colour, as the log pane marks them.
class CHitDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CHitDelegate(QColor hitColor, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

private:
    QColor m_hitColor;
};
