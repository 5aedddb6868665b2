/*
 * A borderless, green "Aguarde..." notice with a picture, a title and a changeable detail line.
 * Each time it is shown, it is centred on its screen, pushes a busy override cursor and paints at
 * once. Hiding or destroying it pops that cursor again. The m_cursorSet flag keeps the
 * application's override-cursor stack balanced, so there is one push and one pop however the show,
 * hide and destroy events interleave.
 */
#include "app/WaitWindow.h"

#include "app/Pictures.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace sicom {

WaitWindow::WaitWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(400, 100);
    // Money green with a thin frame, as it has no border of its own.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#frmAguardeVista { background-color: rgb(192, 220, 192); border: 1px solid #5a7a5a; }"
                                 " QLabel { color: black; }"));

    auto *picture = new QLabel(this);
    picture->setPixmap(WaitPicture(56));
    auto *title = new QLabel(QStringLiteral("Aguarde..."), this);
    title->setObjectName(QStringLiteral("lblAguarde"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    m_detail = new QLabel(QStringLiteral("..."), this);
    m_detail->setObjectName(QStringLiteral("lblDetalhe"));
    m_progress = new QProgressBar(this);
    // The bar stays in the layout but hidden, so it takes no space.
    m_progress->hide(); // never shown by this program

    auto *texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(title);
    texts->addWidget(m_detail);
    texts->addWidget(m_progress);
    texts->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(16);
    layout->addWidget(picture);
    layout->addLayout(texts, 1);
}

// Destroying the notice while it is shown still pops the cursor it pushed.
WaitWindow::~WaitWindow()
{
    restoreCursor();
}

void WaitWindow::setDetail(const QString &text)
{
    m_detail->setText(text);
}

void WaitWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->geometry().center() - rect().center());
    // Override cursors stack in QApplication, so a second show without a hide must not push
    // another one.
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorSet = true;
    }
    // Painting at once lets the notice appear even when the caller then runs long work without
    // returning to the event loop.
    repaint();
}

void WaitWindow::hideEvent(QHideEvent *event)
{
    restoreCursor();
    QWidget::hideEvent(event);
}

void WaitWindow::restoreCursor()
{
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

} // namespace sicom
