#pragma once

#include "app/EntitySearch.h"
#include "generator/GenerationDriver.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTabWidget;
class QThread;
class QToolButton;

namespace sicom {

class FileCheckList;
class FileListView;
class LogModel;
class DataModule;
class WaitWindow;

// "GERADOR DE ARQUIVO": the window in which the user produces one delivery
// for the court. It maps its controls to a GenerationRequest, runs the driver
// on a worker thread with a connection of its own, and shows what the run
// reports as it goes.
class GenerationWindow : public QWidget {
    Q_OBJECT
public:
    enum Tab { TabGeneration = 0, TabLog = 1, TabFiles = 2, TabSql = 3 };

    explicit GenerationWindow(DataModule &dm, QWidget *parent = nullptr);
    ~GenerationWindow() override;

    // The driver keeps the last run's context, log, file rows and statements.
    GenerationDriver &driver() { return *m_driver; }
    bool running() const { return m_running; }
    // True once the window has read its remembered choices.
    bool ready() const { return m_ready; }

    // The entity search (the modal search window unless replaced).
    using EntityPicker = std::function<EntityChoice(QWidget *parent)>;
    void setEntityPicker(EntityPicker picker) { m_picker = std::move(picker); }

    // What the controls ask for.
    GenerationRequest request() const;

    // --- the window's operations
    void ShowWindow();
    void LookUpEntity();
    void ChooseEntity();
    void DocumentTypeChosen();
    void CheckInhabitants();
    void CheckAllFiles();
    void ChooseFolder();
    // "Confirmar": starts a run on the worker thread and returns at once.
    void RunGeneration();
    void CancelOrClose();
    void ToggleSqlTab();

    // Texts of the window tests read.
    static QString MonthItem(int month); // "01 - Janeiro"

signals:
    // The run has ended (refused, completed or failed) and its outcome shown.
    void runFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Relay;
    friend class Relay;

    QWidget *BuildGenerationTab();
    QWidget *BuildSelectionPanel();
    QWidget *BuildLogTab();
    QWidget *BuildFilesTab();
    QWidget *BuildSqlTab();

    void SelectRemembered(QComboBox *list, const QString &value, int significant);
    void ApplyRememberedChoices();
    void FocusField(InputField field);
    void SetRunningControls(bool running);

    // From the worker, on this thread.
    void RunBegan();
    void RunEnded();
    void ShowOutcome(const RunOutcome &outcome);

    DataModule &m_dm;
    std::unique_ptr<GenerationDriver> m_driver;
    EntityPicker m_picker;
    QThread *m_thread = nullptr;
    std::unique_ptr<Relay> m_relay;
    RunOutcome m_outcome;
    bool m_running = false;
    std::atomic_bool m_cancelWanted = false;
    bool m_ready = false;
    bool m_showQueued = false;
    bool m_lookingUp = false;
    int m_lrfChoice = 0;

    QTabWidget *m_tabs = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_municipality = nullptr;
    QLineEdit *m_folder = nullptr;
    QToolButton *m_folderButton = nullptr;
    QLineEdit *m_entity = nullptr;
    QLabel *m_entityName = nullptr;
    QToolButton *m_entityButton = nullptr;
    QGroupBox *m_typeBox = nullptr;
    QButtonGroup *m_type = nullptr;
    QGroupBox *m_lrfBox = nullptr;
    QButtonGroup *m_lrf = nullptr;
    QCheckBox *m_procurement = nullptr;
    QCheckBox *m_zip = nullptr;
    QPushButton *m_cancelClose = nullptr;
    QPushButton *m_confirm = nullptr;
    FileListView *m_files = nullptr;
    QLabel *m_currentFile = nullptr;
    QLabel *m_currentRecord = nullptr;
    QProgressBar *m_overall = nullptr;
    QProgressBar *m_records = nullptr;
    QLabel *m_recordCount = nullptr;
    QLabel *m_errorCounter = nullptr;
    QTableView *m_logGrid = nullptr;
    LogModel *m_log = nullptr;
    FileCheckList *m_checkList = nullptr;
    QCheckBox *m_checkAll = nullptr;
    QPlainTextEdit *m_sql = nullptr;
    QPointer<WaitWindow> m_wait;
    QString m_municipalityProblem;
};

} // namespace sicom
