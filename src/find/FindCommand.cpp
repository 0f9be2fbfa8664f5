#include "find/FindCommand.h"

#include "find/FindDlg.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include <utility>

namespace {

// A message box sizes itself to its short text, so narrow that a window manager cuts its
// title; a spacer across its grid keeps room for the title and the title bar's buttons.
void KeepRoomForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int buttons = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + buttons;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void RunFindCommand(FindRequestHandler handler)
{
    dlgFind dialog;
    dialog.SetRequestHandler(std::move(handler));
    dialog.exec();
}

void TellTextNotFound(QWidget* parent)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Skimtrail"),
        QStringLiteral("Text not found"), QMessageBox::Ok, parent);
    KeepRoomForTitle(box);
    box.exec();
}
