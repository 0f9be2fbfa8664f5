/*
 * Builds a table in which the user ticks logs and gives each a clock offset. A log takes one table
 * row and, at the same index, one entry of m_rows: the table holds the tick and the offset, m_rows
 * what identifies the log. AddRow makes both halves for open logs and added files alike, and
 * Chosen joins them again by row number, so rows must not be sorted, moved or removed on one side
 * only.
 */
#include "shell/MergeLogsDlg.h"

#include "document/SkimtrailDoc.h"
#include "shell/NativePath.h"
#include "source/DialogButtons.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A day either way covers any clock that is merely wrong, not any other zone.
constexpr double MOST_OFFSET_SECONDS = 86400;

} // namespace

dlgMergeLogs::dlgMergeLogs(const std::vector<CSkimtrailDoc*>& openLogs, QWidget* parent)
    : QDialog(parent)
    , m_table(new QTableWidget(0, 2, this))
{
    setWindowTitle(QStringLiteral("Merge Logs"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("The logs to show as one, in the order of their times. A host whose "
                       "clock is 3 s behind takes a clock offset of 3."),
        this));
    m_table->setObjectName(QStringLiteral("MergeLogs"));
    m_table->setHorizontalHeaderLabels(
        { QStringLiteral("Log"), QStringLiteral("Clock offset (s)") });
    m_table->horizontalHeader()->setSectionResizeMode(LOG_COLUMN, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_table);
    auto* addFiles = new QPushButton(QStringLiteral("&Add Files..."), this);
    addFiles->setObjectName(QStringLiteral("AddFiles"));
    connect(addFiles, &QPushButton::clicked, this, &dlgMergeLogs::OnAddFiles);
    layout->addWidget(addFiles, 0, Qt::AlignLeft);
    QDialogButtonBox* buttons = MakeOkCancel(*this);
    // Must be set before the first AddRow, which ends in UpdateOk and uses this button.
    m_btnOk = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(m_table, &QTableWidget::itemChanged, this, &dlgMergeLogs::UpdateOk);
    for (CSkimtrailDoc* document : openLogs)
        AddRow(document->FilePath, document, {});
    resize(560, 320);
    UpdateOk();
}

void dlgMergeLogs::AddFile(const QByteArray& nativePath)
{
    // The null document marks a file still to be opened; the decoded name is only for show, the
    // bytes are what Chosen hands back.
    AddRow(QFile::decodeName(nativePath), nullptr, nativePath);
}

void dlgMergeLogs::AddRow(
    const QString& name, CSkimtrailDoc* document, const QByteArray& nativePath)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto* item = new QTableWidgetItem(name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    auto* offset = new QDoubleSpinBox(m_table);
    offset->setRange(-MOST_OFFSET_SECONDS, MOST_OFFSET_SECONDS);
    offset->setDecimals(3);
    offset->setFrame(false);
    // The offset here stays 0; Chosen reads the real one from the row's spin box.
    m_rows.push_back({ document, nativePath, 0 });
    m_table->setItem(row, LOG_COLUMN, item);
    m_table->setCellWidget(row, OFFSET_COLUMN, offset);
    UpdateOk();
}

void dlgMergeLogs::OnAddFiles()
{
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Add Files"), QString(), QStringLiteral("All Files (*)"));
    // A cancelled file dialog gives an empty list, so no row is added.
    for (const QString& path : paths)
        AddFile(NativePathOf(path));
}

std::vector<dlgMergeLogs::Choice> dlgMergeLogs::Chosen() const
{
    std::vector<Choice> chosen;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, LOG_COLUMN)->checkState() != Qt::Checked)
            continue;
        Choice choice = m_rows[static_cast<std::size_t>(row)];
        // The cast relies on AddRow having put a spin box into every row. The offset goes into the
        // copy, so m_rows stays as it was and Chosen can be called again.
        choice.OffsetSeconds
            = static_cast<QDoubleSpinBox*>(m_table->cellWidget(row, OFFSET_COLUMN))->value();
        chosen.push_back(choice);
    }
    return chosen;
}

void dlgMergeLogs::UpdateOk()
{
    int chosen = 0;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* item = m_table->item(row, LOG_COLUMN);
        // A row that was inserted but has no item yet counts as not chosen. With three rows and
        // one unticked the sum is 2, which still enables OK.
        chosen += item && item->checkState() == Qt::Checked ? 1 : 0;
    }
    m_btnOk->setEnabled(chosen >= 2);
}
