/*
 * Links Qt's scroll bars to the pane's viewport in both directions: a slider action becomes a
 * scroll step, and the viewport's state is copied to the bar.
 */
#include "view/PaneScrollBars.h"

#include <QScrollBar>

std::optional<ScrollStep> StepOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollStep::LineBack;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollStep::LineForward;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollStep::PageBack;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollStep::PageForward;
    case QAbstractSlider::SliderToMinimum:
        return ScrollStep::ToStart;
    case QAbstractSlider::SliderToMaximum:
        return ScrollStep::ToEnd;
    default:
        return std::nullopt;
    }
}

QScrollBar* MakeScrollBar(Qt::Orientation orientation, const QString& name, QWidget* parent)
{
    // The parent widget owns the bar and deletes it.
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    // The keys go to the log, never to a bar.
    bar->setFocusPolicy(Qt::NoFocus);
    // Empty until the first layout gives it the view's range.
    bar->setRange(0, 0);
    bar->hide();
    return bar;
}

void MirrorBar(QScrollBar& bar, const ScrollBarState& state, const QRect& place)
{
    if (!state.Shown) {
        bar.hide();
        return;
    }
    bar.setGeometry(place);
    bar.show();
    bar.setSingleStep(state.SingleStep);
    bar.setPageStep(state.PageStep);
    bar.setRange(0, state.Maximum);
    // The value comes after the range because Qt clamps it to the range in force: with an old
    // maximum of 100, a new value of 150 would be cut to 100.
    bar.setValue(state.Value);
}
