#include "shell/LogFileDlg.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

const QString CLogFileDialog::LOG_FILES_FILTER
    = QStringLiteral("Log files (*.log *.log.* *.txt *.gz *.xz *.zst *.bz2)");
const QString CLogFileDialog::ALL_FILES_FILTER = QStringLiteral("All files (*)");

CLogFileDialog::CLogFileDialog(QWidget* parent, const QString& title, const QString& folder)
    : QFileDialog(parent, title, folder)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({ LOG_FILES_FILTER, ALL_FILES_FILTER });
    setViewMode(QFileDialog::Detail);
    // Named pipes too: they are read as standard input is.
    setFilter(filter() | QDir::System);
    // The folder's entries arrive from a worker: the columns are fitted again as they come.
    if (QTreeView* list = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        connect(list->model(), &QAbstractItemModel::rowsInserted, this,
            [this] { QTimer::singleShot(0, this, &CLogFileDialog::FitColumns); });
        connect(list->model(), &QAbstractItemModel::layoutChanged, this,
            [this] { QTimer::singleShot(0, this, &CLogFileDialog::FitColumns); });
    }
}

void CLogFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    FitColumns();
}

void CLogFileDialog::FitColumns()
{
    QTreeView* list = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (list == nullptr)
        return;
    int width = 0;
    for (int column = 0; column < list->header()->count(); ++column) {
        list->resizeColumnToContents(column);
        width += list->columnWidth(column);
    }
    // The dialog grows to show them side by side, as far as its screen lets it.
    const int missing = width - list->viewport()->width();
    if (missing > 0 && isVisible()) {
        const int most = screen() != nullptr ? screen()->availableGeometry().width() : width;
        resize(std::min(this->width() + missing, most), height());
    }
}
