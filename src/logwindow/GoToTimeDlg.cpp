/*
 * Runs a small dialog that turns a typed time into a row of the log view. OK runs accept, which
 * lets the dialog close when FindRow yields a row; otherwise FindRow has put the reason in the
 * message label and the dialog stays. The search goes from text to time, from time to line and
 * from line to row, and can fail at each of these steps.
 */
#include "logwindow/GoToTimeDlg.h"

#include "logwindow/LogTimes.h"
#include "render/RowMap.h"
#include "textstore/TextStore.h"
#include "time/GoToTime.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

dlgGoToTime::dlgGoToTime(CLogTimes& times, const CTextStore& store, const CRowMap& rows,
    const QString& logName, QWidget* parent)
    : QDialog(parent)
    , m_edTime(new QLineEdit(this))
    , m_message(new QLabel(this))
    , m_times(times)
    , m_store(store)
    , m_rows(rows)
    , m_logName(logName)
{
    setWindowTitle(QStringLiteral("Go to Time"));
    m_edTime->setPlaceholderText(QStringLiteral("10:30, 2026-12-25 10:30:15 or -5m"));
    m_message->setWordWrap(true);
    // Wide enough for the examples and a message of two lines at most.
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    m_message->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&Time:"), this));
    layout->addWidget(m_edTime);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    // The label was added first, so it is item 0; with the field as its buddy, Alt+T moves the
    // focus there.
    qobject_cast<QLabel*>(layout->itemAt(0)->widget())->setBuddy(m_edTime);
}

void dlgGoToTime::accept()
{
    // A failed try clears an earlier result too.
    m_found = FindRow();
    if (m_found)
        QDialog::accept();
}

std::optional<std::int32_t> dlgGoToTime::FindRow()
{
    const auto tell = [this](const QString& text) {
        m_message->setText(text);
        m_message->show();
        adjustSize();
        return std::nullopt;
    };
    const std::optional<TimeMicros> last = m_times.LastTime();
    if (!last)
        return tell(QStringLiteral("%1 has no line with a time").arg(m_logName));
    const QString typed = m_edTime->text().trimmed();
    const std::optional<TimeMicros> time = ParseGoToTime(typed.toStdString(), *last);
    if (!time) {
        return tell(QStringLiteral("\"%1\" is not a time: type one as 10:30, "
                                   "2026-12-25 10:30:15 or -5m")
                        .arg(typed));
    }
    const std::optional<std::int32_t> line = m_times.FirstLineAtOrAfter(*time);
    // The 0 is a filler for a missing line, so the test below looks at the line first. A row at or
    // past the count means that no row is shown from that line on.
    const std::int32_t row = line ? m_rows.RowAtOrAfter(m_store, *line) : 0;
    if (!line || row >= m_rows.RowCount(m_store))
        return tell(QStringLiteral("No line of %1 shown is at or after %2").arg(m_logName, typed));
    return row;
}
