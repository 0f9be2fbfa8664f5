/*
 * Builds a form about one log and lets the user choose how its timestamps are read. The labels and
 * the list are filled once, from the document and the times as they are when the dialog is made.
 * Each entry of the list carries as its data the string that CLogTimes::SetChoice takes, so Choice
 * reads that data and not the label. OK hands it to the times through accept; Cancel leaves them
 * untouched.
 */
#include "logwindow/LogPropertiesDlg.h"

#include "document/SizeText.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/LogTimes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

QString DescribeStampLayout(const std::optional<StampLayout>& layout)
{
    if (!layout)
        return QStringLiteral("none found in the first lines");
    const QString name = QString::fromUtf8(
        layout->Format->Name.data(), static_cast<qsizetype>(layout->Format->Name.size()));
    // Without a fixed column the layout's Column is not used, so this case comes before those that
    // read it.
    if (!layout->AtColumn)
        return QStringLiteral("%1, after a prefix").arg(name);
    if (layout->Column == 0)
        return QStringLiteral("%1, at the start of each line").arg(name);
    // Column counts from 0 and the text from 1: a stamp at Column 24 reads as column 25.
    return QStringLiteral("%1, at column %2").arg(name).arg(layout->Column + 1);
}

namespace {

QString FromView(std::string_view text)
{
    // A view need not end in a null character, so its length goes along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

dlgLogProperties::dlgLogProperties(const CSkimtrailDoc& document, CLogTimes& times, QWidget* parent)
    : QDialog(parent)
    , m_guess(new QLabel(this))
    , m_timestamps(new QComboBox(this))
    , m_times(times)
{
    setWindowTitle(QStringLiteral("Properties of %1").arg(document.GetTitle()));
    auto* form = new QFormLayout;
    auto* path = new QLabel(document.FilePath, this);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Log:"), path);
    const CTextStore& store = document.Store;
    form->addRow(QStringLiteral("Lines held:"), new QLabel(GroupedNumber(store.LineCount), this));
    QString guess = DescribeStampLayout(times.Guess());
    if (times.ByArrival())
        guess += QStringLiteral("; lines take the time they arrived");
    m_guess->setText(guess);
    form->addRow(QStringLiteral("Timestamps found:"), m_guess);

    m_timestamps->addItem(QStringLiteral("As found"), QString());
    m_timestamps->addItem(QStringLiteral("No timestamps"), FromView(NO_TIMESTAMPS));
    for (const TimeFormat& format : TimeFormats())
        m_timestamps->addItem(FromView(format.Name), FromView(format.Name));
    // findData gives -1 for a choice that no entry carries; the first entry is then selected, and
    // OK would set that one.
    const int chosen = m_timestamps->findData(QString::fromStdString(times.Choice()));
    m_timestamps->setCurrentIndex(std::max(chosen, 0));
    form->addRow(QStringLiteral("Read timestamps as:"), m_timestamps);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

std::string dlgLogProperties::Choice() const
{
    return m_timestamps->currentData().toString().toStdString();
}

void dlgLogProperties::accept()
{
    // This can emit LayoutChanged while the dialog is still open; an unchanged choice has no
    // effect.
    m_times.SetChoice(Choice());
    QDialog::accept();
}
