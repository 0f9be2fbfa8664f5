#pragma once

#include "find/FindRequest.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

// The "Find Text" dialog: asks for a text and a kind of search and sends each request to the
// handler it was given by the window it was opened from, which does the searching. The dialog
// owns its controls (as Qt children) and nothing of the log it searches.
class dlgFind : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDCANCEL = 2;

    explicit dlgFind(QWidget* parent = nullptr);

    // The Cancel button, Escape and the close box all end the dialog here.
    void reject() override;

    // Set by the opener before the dialog runs; without one, a request reaches nobody.
    void SetRequestHandler(FindRequestHandler handler);

    QLineEdit* m_editText;
    QPushButton* m_btnFind;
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

    FindRequestHandler m_requestHandler;
};
