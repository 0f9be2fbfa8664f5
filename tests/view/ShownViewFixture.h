#pragma once

#include "document/SkimtrailDoc.h"
#include "view/SkimtrailView.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Shows the view filling its top-level host of the given size and paints it once: the paint
// that measures the font lays the bars out with it too. False when the host never showed.
inline bool ShowAndPaint(QWidget& host, CSkimtrailView& view, QSize size)
{
    host.resize(size);
    view.setGeometry(QRect(QPoint(0, 0), size));
    host.show();
    const bool exposed = QTest::qWaitForWindowExposed(&host);
    view.repaint();
    return exposed;
}

// A log opened in a view of its own, in a shown top-level host so that paints really happen.
class ShownViewFixture : public ::testing::Test
{
protected:
    // Opens content in a shown view of the given size.
    void Open(const QByteArray& content, QSize size = { 400, 300 })
    {
        m_path = m_dir.filePath(QStringLiteral("app.log"));
        ASSERT_NO_FATAL_FAILURE(WriteFile(content, QIODevice::WriteOnly));
        ASSERT_TRUE(m_doc.OnOpenDocument(m_path));
        m_view = new CSkimtrailView(&m_doc, &m_host);
        // As the log window does: the view shows what a read changed.
        QObject::connect(
            &m_doc, &CSkimtrailDoc::LinesChanged, m_view, &CSkimtrailView::TextChanged);
        ASSERT_TRUE(ShowAndPaint(m_host, *m_view, size));
        ASSERT_GT(m_view->Renderer.LineHeight, 0);
    }

    void WriteFile(const QByteArray& bytes, QIODevice::OpenMode mode)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(mode));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir m_dir;
    QString m_path;
    // Declared before the host, so that the view goes first.
    CSkimtrailDoc m_doc;
    QWidget m_host;
    CSkimtrailView* m_view = nullptr;
};
