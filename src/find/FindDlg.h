#pragma once

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

// The "Find Text" dialog: asks for a text and a kind of search and sends each request to the
// log view in m_hTargetWnd, which does the searching. The dialog owns its controls (as Qt
// children); it never owns the target, and a target that has gone away is simply not reached.
class dlgFind : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDCANCEL = 2;

    explicit dlgFind(QWidget* parent = nullptr);

    // The Cancel button, Escape and the close box all end the dialog here.
    void reject() override;

    QLineEdit* m_editText;
    QPushButton* m_btnFind;
    // Set by the opener before the dialog runs.
    QPointer<QWidget> m_hTargetWnd;
    QGroupBox* m_grpDirection;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnEnChangeFindText();
    void OnBnClickedFind();
    void OnBnClickedTagAllFinds();
    void OnBnClickedFindFirstNext();

    void StayAboveActiveWindow();
    void SetDirectionEnabled(bool enabled);
    // The radio buttons have no member: they are reached by their symbol, like any control.
    QRadioButton* RadioButton(const char* symbol) const;
};
