#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

// Saves one picture of the main window after a delay and then ends the run, with exit code
// 0 when the picture was written and 1 when not. A dialog open at that moment (a message
// box, say) is drawn over the middle of the window, where it would stand. The window is
// asked for when the time comes, as it may not exist yet when the delay starts.
class CScreenshot : public QObject
{
    Q_OBJECT

public:
    CScreenshot(std::function<QWidget*()> window, const QString& path, int delayMs);

    // True once the picture was taken: the run is over, even if a nested loop is still
    // returning.
    bool Done() const { return m_bDone; }
    int ExitCode() const { return m_nExitCode; }

private:
    void Take();

    std::function<QWidget*()> m_window;
    QString m_path;
    QTimer m_timer;
    bool m_bDone = false;
    int m_nExitCode = 0;
};
