#pragma once

#include <QFileDialog>

// The file dialog that opens logs: in the folder given, offering log files (plain, rotated and
// compressed) or all files, and showing each column of its list wide enough for what it holds.
// Qt's own dialog, not the desktop's, so that its columns can be sized.
class CLogFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    CLogFileDialog(QWidget* parent, const QString& title, const QString& folder);

    static const QString LOG_FILES_FILTER;
    static const QString ALL_FILES_FILTER;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitColumns();
};
