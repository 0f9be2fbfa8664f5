#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

class CLogTimes;
class CRowMap;
class CTextStore;
class QLabel;
class QLineEdit;

// The small modal dialog of Go to Time: the user types a time ("10:30", "2026-12-25 10:30:15",
// "-5m"); OK finds the first line at or after it that the rows show, and closes, or says in
// the dialog why there is none and stays open. Everything it is given must outlive it.
class dlgGoToTime : public QDialog
{
    Q_OBJECT

public:
    dlgGoToTime(CLogTimes& times, const CTextStore& store, const CRowMap& rows,
        const QString& logName, QWidget* parent = nullptr);

    // The row found by the last OK.
    std::optional<std::int32_t> FoundRow() const { return m_found; }

    QLineEdit* m_edTime;
    QLabel* m_message;

    // OK.
    void accept() override;

private:
    // The row of the first line shown at or after the typed time; otherwise the message says
    // why there is none.
    std::optional<std::int32_t> FindRow();

    CLogTimes& m_times;
    const CTextStore& m_store;
    const CRowMap& m_rows;
    QString m_logName;
    std::optional<std::int32_t> m_found;
};
