#pragma once

#include "shell/ChildFrame.h"
#include "shell/CommandLineInfo.h"
#include "shell/MainFrame.h"
#include "shell/SkimtrailApp.h"
#include "support/CaseName.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Runs posted events and pending deletions until nothing is left to do.
inline void Settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// What a modal dialog showed before the watcher closed it.
struct SeenDialog
{
    QString ClassName;
    QString Title;
    QString Text; // a message box's text
};

// Watches for modal dialogs while a test runs something that may open one, records each and
// answers it with `answer` (by default it is rejected), so that nothing waits for a user.
class ModalWatcher
{
public:
    using Answer = std::function<void(QDialog&)>;

    explicit ModalWatcher(Answer answer = [](QDialog& dialog) { dialog.reject(); })
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    const std::vector<SeenDialog>& Seen() const { return m_seen; }

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == m_last)
            return;
        m_last = dialog;
        SeenDialog seen { QString::fromLatin1(dialog->metaObject()->className()),
            dialog->windowTitle(), {} };
        if (const auto* box = qobject_cast<QMessageBox*>(dialog))
            seen.Text = box->text();
        m_seen.push_back(seen);
        m_answer(*dialog);
    }

    Answer m_answer;
    QTimer m_timer;
    QPointer<QDialog> m_last;
    std::vector<SeenDialog> m_seen;
};

// An application started as the program starts it, with files made in a folder of its own
// and a recent-file list and a last session that start empty.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
            QStringLiteral("Skimtrail"));
        store.remove(QStringLiteral("Recent File List"));
        store.remove(QStringLiteral("Last Session"));
        store.remove(QStringLiteral("Window Placement"));
    }

    void TearDown() override
    {
        app.reset();
        Settle();
    }

    QString MakeLog(const QString& name, const QByteArray& text = "first line\nsecond line\n")
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    QString Missing(const QString& name) const { return folder.filePath(name); }

    // Starts the application with arguments after the program's name.
    void Start(const QStringList& arguments)
    {
        app = std::make_unique<CSkimtrailApp>();
        ASSERT_TRUE(app->InitInstance(
            CCommandLineInfo::Parse(QStringList { QStringLiteral("skimtrail") } + arguments)));
        Settle();
    }

    CMainFrame& Frame() const { return *app->GetMainWnd(); }
    qsizetype ChildCount() const { return Frame().MDIClient()->subWindowList().size(); }
    // The one log window; null when there is none or more than one.
    CChildFrame* OnlyChild() const
    {
        const QList<QMdiSubWindow*> windows = Frame().MDIClient()->subWindowList();
        return windows.size() == 1 ? qobject_cast<CChildFrame*>(windows.front()) : nullptr;
    }

    QTemporaryDir folder;
    std::unique_ptr<CSkimtrailApp> app;
};
