#pragma once

#include "time/StampLayout.h"

#include <QDialog>
#include <QString>

#include <optional>

class CLogTimes;
class CSkimtrailDoc;
class QComboBox;
class QLabel;

// How a layout reads in a sentence: "ISO 8601, at the start of each line", "syslog, after a
// prefix", "none found in the first lines".
QString DescribeStampLayout(const std::optional<StampLayout>& layout);

// The modal dialog of one log's properties: where it comes from, how much of it is held, the
// timestamps guessed from its first lines, and the choice of how they are read ("as guessed",
// "no timestamps" or one of the table's formats), which OK gives the log's times. The document
// and the times are only pointed at and must outlive the dialog.
class dlgLogProperties : public QDialog
{
    Q_OBJECT

public:
    dlgLogProperties(const CSkimtrailDoc& document, CLogTimes& times, QWidget* parent = nullptr);

    // The choice as the combo box has it, in the form CLogTimes::SetChoice takes.
    std::string Choice() const;

    QLabel* m_guess;
    QComboBox* m_timestamps;

    // OK.
    void accept() override;

private:
    CLogTimes& m_times;
};
