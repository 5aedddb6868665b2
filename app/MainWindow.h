#pragma once

#include "app/DataModule.h"
#include "data/Configuration.h"

#include <QMainWindow>
#include <QPointer>

#include <exception>
#include <functional>

class QLabel;
class QMdiArea;
class QThread;
class QToolButton;

namespace sicom {

class DataModule;
class ResponsiblePersonsRegister;

// The court's SICOM portal: key PortalSicom of section SICOM in qoma.ini.
inline constexpr char kDefaultPortalAddress[] = "https://portalsicom1.tce.mg.gov.br";
QString PortalAddress(const SuiteConfiguration &configuration);

// A text that scrolls from right to left in the status bar.
class ScrollingText : public QWidget {
    Q_OBJECT
public:
    explicit ScrollingText(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QString m_text;
    int m_offset = 0;
};

// The program's frame: a header band, a group bar with the program's
// functions, the working window in the middle (one at a time) and a status
// bar with the client, the financial year and the version.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(DataModule &dm, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Closes the working window that is open (false when it refuses, as the
    // generation window does during a run), then creates the new one
    // maximised in the frame. Returns the new window or nullptr.
    using WindowFactory = std::function<QWidget *(DataModule &dm, QWidget *parent)>;
    QWidget *OpenChildWindow(const WindowFactory &create);
    template <class Window>
    Window *OpenChildWindow()
    {
        return static_cast<Window *>(OpenChildWindow([](DataModule &dm, QWidget *parent) { return new Window(dm, parent); }));
    }
    bool CloseActiveChild();
    QWidget *activeChild() const;
    int childWindowCount() const;

    // "Responsaveis": the register as a modal dialog over the frame.
    ResponsiblePersonsRegister *OpenResponsiblePersons();
    void PrintSavedLog();
    void OpenPortal();

    // True once the first-show steps (connection, client row) have run.
    bool started() const { return m_started; }

signals:
    void startFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct GroupButton {
        QString objectName;
        QString caption;
        int picture;
        std::function<void()> action; // empty: not available yet
    };
    QWidget *BuildHeader();
    QWidget *BuildGroupBar();
    QWidget *BuildGroup(const QString &name, const QString &caption, const QList<GroupButton> &buttons);
    void BuildStatusBar();
    void CollapseGroups();
    void FirstShown();
    void Connected();

    DataModule &m_dm;
    QWidget *m_center = nullptr; // PCenter
    QMdiArea *m_mdi = nullptr;
    QLabel *m_clock = nullptr;
    QLabel *m_exercise = nullptr;
    QLabel *m_client = nullptr;
    QLabel *m_version = nullptr;
    QList<QToolButton *> m_groupHeaders;
    bool m_started = false;
    bool m_firstShowQueued = false;
    // The first connection is made on a thread of its own: a server that does
    // not answer must not freeze the window (or keep it deaf to a signal).
    QThread *m_connecting = nullptr;
    std::exception_ptr m_connectFailure;
    std::exception_ptr m_clientFailure;
    ClientRow m_clientRow;
    QString m_clientPlaceholder;
};

} // namespace sicom
