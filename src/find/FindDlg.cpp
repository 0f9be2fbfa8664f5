#include "find/FindDlg.h"

#include "textstore/TextStore.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdint>
#include <utility>

namespace {

QRadioButton* AddRadioButton(QGroupBox* group, const QString& text, const char* symbol)
{
    auto* button = new QRadioButton(text, group);
    button->setObjectName(QLatin1String(symbol));
    group->layout()->addWidget(button);
    return button;
}

QGroupBox* AddGroupBox(
    QHBoxLayout* row, const QString& title, const char* symbol, int relativeWidth)
{
    auto* group = new QGroupBox(title);
    group->setObjectName(QLatin1String(symbol));
    new QVBoxLayout(group);
    row->addWidget(group, relativeWidth);
    return group;
}

} // namespace

dlgFind::dlgFind(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Find Text"));

    m_btnFind = new QPushButton(tr("Find"));
    m_btnFind->setObjectName(QStringLiteral("IDC_FIND"));
    m_btnFind->setDefault(true);
    auto* btnCancel = new QPushButton(tr("Cancel"));
    btnCancel->setObjectName(QStringLiteral("IDCANCEL"));

    m_editText = new QLineEdit;
    m_editText->setObjectName(QStringLiteral("IDC_FIND_TEXT"));

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(tr("Text to Find:")));
    textRow->addWidget(m_editText, 1);

    auto* groupRow = new QHBoxLayout;
    m_grpDirection = AddGroupBox(groupRow, tr("Search Direction"), "IDC_SEARCH_DIRECTION", 65);
    auto* btnForward = AddRadioButton(m_grpDirection, tr("Forward"), "IDC_FORWARD");
    auto* btnBackward = AddRadioButton(m_grpDirection, tr("Backward"), "IDC_BACKWARD");
    auto* grpSearchType = AddGroupBox(groupRow, tr("Search Type"), "IDC_SEARCH_TYPE", 93);
    auto* btnFindFirstNext
        = AddRadioButton(grpSearchType, tr("Find First/Next"), "IDC_FIND_FIRST_NEXT");
    auto* btnTagAllFinds = AddRadioButton(grpSearchType, tr("Tag All Finds"), "IDC_TAG_ALL_FINDS");

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_btnFind);
    buttonRow->addStretch();
    buttonRow->addWidget(btnCancel);
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(textRow);
    layout->addLayout(groupRow);
    layout->addLayout(buttonRow);
    // A fixed frame, like the other dialogs of the program.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each set of radio buttons is one tab stop, which Qt keeps on the button last chosen;
    // the arrow keys move the choice within a set.
    setTabOrder(m_btnFind, btnCancel);
    setTabOrder(btnCancel, m_editText);
    setTabOrder(m_editText, btnForward);
    setTabOrder(btnForward, btnBackward);
    setTabOrder(btnBackward, btnFindFirstNext);
    setTabOrder(btnFindFirstNext, btnTagAllFinds);

    connect(m_editText, &QLineEdit::textChanged, this, &dlgFind::OnEnChangeFindText);
    connect(m_btnFind, &QPushButton::clicked, this, &dlgFind::OnBnClickedFind);
    connect(btnCancel, &QPushButton::clicked, this, &dlgFind::reject);
    connect(btnTagAllFinds, &QRadioButton::clicked, this, &dlgFind::OnBnClickedTagAllFinds);
    connect(btnFindFirstNext, &QRadioButton::clicked, this, &dlgFind::OnBnClickedFindFirstNext);
}

void dlgFind::SetRequestHandler(FindRequestHandler handler)
{
    m_requestHandler = std::move(handler);
}

void dlgFind::showEvent(QShowEvent* event)
{
    // A window restored from the task bar is not a new opening.
    if (!event->spontaneous()) {
        StayAboveActiveWindow();
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void dlgFind::reject()
{
    done(IDCANCEL);
}

// Opened without a parent, the dialog belongs to the window the user is in, as its parent
// would; otherwise some window managers stack it under that window once the view shows a
// message box. The window is not made the dialog's parent, so it never owns the dialog.
void dlgFind::StayAboveActiveWindow()
{
    QWidget* opener = QApplication::activeWindow();
    if (parentWidget() != nullptr || opener == nullptr || opener == this)
        return;
    winId();
    windowHandle()->setTransientParent(opener->windowHandle());
}

// Every opening starts from the same state, whatever an earlier run of this object left.
void dlgFind::OnInitDialog()
{
    m_editText->clear();
    m_btnFind->setText(tr("Find"));
    m_btnFind->setEnabled(true);
    SetDirectionEnabled(true);
    m_editText->setFocus();
    RadioButton("IDC_FIND_FIRST_NEXT")->setChecked(true);
    RadioButton("IDC_FORWARD")->setChecked(true);
}

void dlgFind::OnEnChangeFindText()
{
    m_btnFind->setEnabled(!m_editText->text().isEmpty());
}

void dlgFind::OnBnClickedFind()
{
    const QByteArray text = m_editText->text().toUtf8();
    m_btnFind->setEnabled(false);

    std::uint32_t flags = 0;
    if (RadioButton("IDC_FIND_FIRST_NEXT")->isChecked())
        flags += FIND_NEXT;
    if (RadioButton("IDC_TAG_ALL_FINDS")->isChecked())
        flags += FIND_TAG_ALL;
    if (RadioButton("IDC_FORWARD")->isChecked())
        flags += FIND_FORWARD;
    if (RadioButton("IDC_BACKWARD")->isChecked())
        flags += FIND_BACKWARD;

    // The log searches, reports and repaints before this returns; the Find button stays
    // disabled meanwhile, so a message box of the log cannot start a second request.
    if (m_requestHandler)
        m_requestHandler(text, flags);

    m_btnFind->setEnabled(true);
    m_btnFind->setText(tr("Find Next"));
}

void dlgFind::OnBnClickedTagAllFinds()
{
    SetDirectionEnabled(false);
}

void dlgFind::OnBnClickedFindFirstNext()
{
    SetDirectionEnabled(true);
}

// A tag-all search has no direction; the buttons keep their choice for the next find.
void dlgFind::SetDirectionEnabled(bool enabled)
{
    m_grpDirection->setEnabled(enabled);
    RadioButton("IDC_FORWARD")->setEnabled(enabled);
    RadioButton("IDC_BACKWARD")->setEnabled(enabled);
}

QRadioButton* dlgFind::RadioButton(const char* symbol) const
{
    return findChild<QRadioButton*>(QLatin1String(symbol));
}
