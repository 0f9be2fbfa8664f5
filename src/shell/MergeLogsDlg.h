#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <vector>

class CSkimtrailDoc;
class QPushButton;
class QTableWidget;

// Window > Merge Logs...: which logs one merged view shows, from the open ones and files added
// here, each with how far its host's clock is behind (seconds; a negative offset: ahead). OK
// stays disabled until two logs are chosen.
class dlgMergeLogs : public QDialog
{
    Q_OBJECT

public:
    // One log chosen: an open document, or a file to open (Document null).
    struct Choice
    {
        CSkimtrailDoc* Document = nullptr;
        QByteArray NativePath;
        double OffsetSeconds = 0;
    };

    // The open logs offered, each chosen at first.
    dlgMergeLogs(const std::vector<CSkimtrailDoc*>& openLogs, QWidget* parent = nullptr);

    // Adds a file as the Add Files button does, chosen.
    void AddFile(const QByteArray& nativePath);
    std::vector<Choice> Chosen() const;

    static constexpr int LOG_COLUMN = 0;
    static constexpr int OFFSET_COLUMN = 1;

private:
    void AddRow(const QString& name, CSkimtrailDoc* document, const QByteArray& nativePath);
    void OnAddFiles();
    void UpdateOk();

    QTableWidget* m_table = nullptr;
    QPushButton* m_btnOk = nullptr;
    std::vector<Choice> m_rows;
};
