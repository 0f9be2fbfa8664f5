/*
 * Lays out the box as three columns in a row: the icon, the text lines and the OK button.
 * Distances are worked out from the dialog's own font, so the box grows with it. The size is fixed
 * last, when the layouts hold all that they must make room for.
 */
#include "shell/AboutDlg.h"

#include "resources/Icons.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// The box is laid out in dialog units of its font: a quarter of the average character
// width across, an eighth of the character height down.
struct DialogUnits
{
    explicit DialogUnits(const QFontMetrics& metrics)
        : X(metrics.averageCharWidth())
        , Y(metrics.height())
    {
    }
    // Multiplies before it divides, so that little is lost to rounding: with characters 6 pixels
    // wide, 7 units are 42 / 4 = 10 pixels, where dividing first would give 7.
    int Across(int units) const { return units * X / 4; }
    int Down(int units) const { return units * Y / 8; }

    int X;
    int Y;
};

QLabel* AddLine(QBoxLayout& layout, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Lets the user select a line with the mouse and copy it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout.addWidget(label);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Skimtrail"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const DialogUnits units(fontMetrics());

    auto* icon = new QLabel(this);
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    icon->setFixedSize(units.Across(21), units.Down(20));
    icon->setAlignment(Qt::AlignCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(units.Down(7));
    // The version --version prints.
    AddLine(*texts,
        QStringLiteral("Skimtrail Version %1").arg(QCoreApplication::applicationVersion()), this);
    AddLine(*texts, QStringLiteral("Copyright (C) 2024 Orvane"), this);
    AddLine(*texts, QStringLiteral("www.orvane.example"), this);
    // Takes up the spare height, so that the lines stay together at the top.
    texts->addStretch();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    ok->setFixedSize(units.Across(50), units.Down(16));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(units.Across(7), units.Down(7), units.Across(7), units.Down(7));
    layout->setSpacing(units.Across(8));
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);

    // The layout's own wish wins where it is larger than 235 by 79 units, so that a long version
    // text still fits. sizeHint() asks the layout, so this must follow the filling of it.
    setFixedSize(sizeHint().expandedTo(QSize(units.Across(235), units.Down(79))));
}
