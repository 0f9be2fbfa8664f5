/*
 * Asks where to save and which lines, then hands both to SaveLines. The dialog adds a combo box to
 * Qt's file dialog, and each entry carries its LinesToSave value as data. SaveLinesAs runs it,
 * does nothing when it is cancelled, and shows the error text if saving fails.
 */
#include "logwindow/SaveLinesDlg.h"

#include "document/SkimtrailDoc.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

CSaveLinesDialog::CSaveLinesDialog(QWidget* parent, const QString& folder, bool anySelected)
    : QFileDialog(parent, QStringLiteral("Save Lines As"), folder)
    , m_which(new QComboBox)
{
    // Has to come before layout() is used below: the grid the choice is added to belongs to Qt's
    // own dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({ QStringLiteral("Log files (*.log *.txt)"), QStringLiteral("All files (*)") });
    // Without this entry the others move up by one, so choices are looked up by their data and not
    // by position.
    if (anySelected)
        m_which->addItem(
            QStringLiteral("The selected lines"), static_cast<int>(LinesToSave::Selected));
    m_which->addItem(QStringLiteral("The lines shown"), static_cast<int>(LinesToSave::Shown));
    m_which->addItem(QStringLiteral("The whole log"), static_cast<int>(LinesToSave::Whole));
    SetWhich(LinesToSave::Shown);
    // Qt's dialog lays itself out in a grid: the choice goes in a row below its own.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        auto* label = new QLabel(QStringLiteral("&Lines:"));
        label->setBuddy(m_which);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(m_which, row, 1);
    }
}

LinesToSave CSaveLinesDialog::Which() const
{
    return static_cast<LinesToSave>(m_which->currentData().toInt());
}

// A choice that is not offered, such as Selected without a selection, leaves the current one in
// place.
void CSaveLinesDialog::SetWhich(LinesToSave which)
{
    const int index = m_which->findData(static_cast<int>(which));
    if (index >= 0)
        m_which->setCurrentIndex(index);
}

bool CSaveLinesDialog::OffersSelected() const
{
    return m_which->findData(static_cast<int>(LinesToSave::Selected)) >= 0;
}

void SaveLinesAs(QWidget* parent, const CSkimtrailDoc& document, const CRowMap& shown)
{
    std::int32_t extent = 0;
    document.Store.GetSelection(nullptr, &extent);
    // A log with no file of its own gives an empty folder, which leaves the starting place to Qt.
    const QString folder = document.NativePath.isEmpty()
        ? QString()
        : QFileInfo(QFile::decodeName(document.NativePath)).absolutePath();
    // Tested against 0 and not for more, since the extent is negative for a selection made
    // backwards.
    CSaveLinesDialog dialog(parent, folder, extent != 0);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString error = SaveLines(document.Store, shown, dialog.Which(),
        dialog.selectedFiles().constFirst(), document.NativePath);
    if (!error.isEmpty())
        QMessageBox::warning(parent, QStringLiteral("Save Lines As"), error);
}
