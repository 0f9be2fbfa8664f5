/*
 * Asks questions from a worker thread and answers them in the dialogs that appear on the GUI
 * thread. The worker blocks until it has its answer, so the GUI thread must keep handling events
 * meanwhile. The tests check what the dialog shows, what each answer returns and that an abandoned
 * question never comes up.
 */
#include "source/GuiPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Runs ask on a worker, as a connection does, while the GUI thread answers with answer,
// which gets the modal dialog that appeared. Returns the worker's result.
bool AskFromWorker(std::function<bool()> ask, std::function<void(QWidget*)> answer)
{
    auto result = std::async(std::launch::async, std::move(ask));
    QTimer poke;
    // The timer also fires inside a dialog's own event loop, where the loop below cannot act. A
    // tick that finds no dialog yet does nothing.
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            answer(dialog);
        }
    });
    poke.start(10);
    // Calling get() at once would block the very thread that has to show the dialog, and both
    // threads would wait for ever.
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QApplication::processEvents();
    return result.get();
}

TEST(GuiPrompterTest, AnUnknownHostShowsItsFingerprintAndConnectsOnlyOnYes)
{
    CGuiPrompter prompter;
    std::atomic<bool> abandon { false };
    for (const bool yes : { true, false }) {
        QString shown;
        const bool accepted = AskFromWorker(
            [&] { return prompter.AcceptUnknownHost("anna@web1", "SHA256:abc+/def", abandon); },
            [&](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_NE(box, nullptr);
                shown = box->text();
                // With No as the default, a hasty Enter does not accept an unknown host.
                EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
        EXPECT_EQ(accepted, yes);
        EXPECT_TRUE(shown.contains(QStringLiteral("SHA256:abc+/def"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("anna@web1")));
    }
}

TEST(GuiPrompterTest, APasswordIsTypedHiddenAndACancelDeclines)
{
    CGuiPrompter prompter;
    std::atomic<bool> abandon { false };
    for (const bool ok : { true, false }) {
        std::string secret;
        const bool given = AskFromWorker(
            [&] { return prompter.AskSecret("web1", "Password for web1:", true, secret, abandon); },
            [&](QWidget* dialog) {
                auto* input = qobject_cast<QInputDialog*>(dialog);
                ASSERT_NE(input, nullptr);
                EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
                // Typed before the cancel too, which shows that a declined dialog hands over
                // nothing of what was entered.
                input->setTextValue(QStringLiteral("s3cret"));
                ok ? input->accept() : input->reject();
            });
        EXPECT_EQ(given, ok);
        EXPECT_EQ(secret, ok ? "s3cret" : "");
    }
}

TEST(GuiPrompterTest, AQuestionAbandonedBeforeItCameUpIsNeverShown)
{
    CGuiPrompter prompter;
    std::atomic<bool> abandon { false };
    // The log is closed while its question waits for the GUI thread.
    auto result = std::async(std::launch::async,
        [&] { return prompter.AcceptUnknownHost("web1", "SHA256:x", abandon); });
    // No events are handled during this pause, so the question stays queued and its dialog cannot
    // open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    abandon = true;
    // This blocks the GUI thread, so the worker must end by noticing the flag, without help from
    // the event loop.
    EXPECT_FALSE(result.get());
    bool shown = false;
    // If the dialog did come up, it would be closed here, so that the test fails instead of
    // hanging in it.
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = true;
            dialog->close();
        }
    });
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(shown);
}

} // namespace
