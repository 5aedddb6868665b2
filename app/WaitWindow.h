#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace sicom {

// "Aguarde...": a borderless notice shown while a run is in progress. It
// never takes the focus or blocks input to the window behind it.
class WaitWindow : public QWidget {
    Q_OBJECT
public:
    explicit WaitWindow(QWidget *parent = nullptr);
    ~WaitWindow() override;

    // The second line, "..." unless set.
    void setDetail(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void restoreCursor();

    QLabel *m_detail = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_cursorSet = false;
};

} // namespace sicom
