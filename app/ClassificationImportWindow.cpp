/*
 * Shows a read-only grid of the court's expense classifications, read from the folder built from
 * the configuration's "TD" path, and paints in red each code the host database already holds. Load
 * fills the grid when the window opens and again after a successful import. Import hands the whole
 * job to ImportClassifications and drives the progress bar from its callback. It then reports a
 * failed save, the plan's notes and the success message, in that order. The query members read
 * codes, red marking and painted colours back from the grid.
 */
#include "app/ClassificationImportWindow.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/RegisterForms.h"
#include "app/RegisterGrid.h"
#include "registers/CourtCodeMappings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace sicom {
namespace {

// Backgrounds for odd, even and selected rows, passed to the grid delegate; kExisting is the text
// colour of a code already in the base, and isMarkedExisting compares against it.
const QColor kOddRecord{239, 239, 230};
const QColor kEvenRecord{247, 247, 239};
const QColor kSelected{247, 222, 156};
const QColor kExisting{Qt::red};

// Joins the plan's notes into one warning, one note per line.
UserMessage ImportNotes(const QStringList &notes)
{
    return UserMessage{notes.join(u'\n'), QStringLiteral("Atenção"), MessageIcon::Warning};
}

} // namespace

ClassificationImportWindow::ClassificationImportWindow(DataModule &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmCatecImporta"));
    setWindowTitle(QStringLiteral("Importação de Tabela de Categoria Econômica do TCE"));

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("LabTitulo"));
    layout->addWidget(title);

    // Three columns, in the order Load fills them: code, description, type.
    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Categoria Econômica"),
                                        QStringLiteral("Descrição da Categoria Econômica"), QStringLiteral("Tipo")});
    m_grid = new RegisterGridView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setItemDelegate(new RegisterGridDelegate(kOddRecord, kEvenRecord, kSelected, m_grid));
    m_grid->setToolTip(QStringLiteral("Linhas vermelhas: classificações que já existem na base.\n"
                                      "Linhas pretas: classificações que a importação vai incluir."));
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // A header click sorts the model itself, ascending, so the row numbers used by codeAt and
    // isMarkedExisting follow the sorted order.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { m_model->sort(section, Qt::AscendingOrder); });
    layout->addWidget(m_grid, 1);

    auto *legend = new QLabel(QStringLiteral("Linhas Vermelhas - Registros já existentes na base."), this);
    legend->setObjectName(QStringLiteral("LabLegenda"));
    legend->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(legend);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    auto *buttons = new QHBoxLayout;
    auto *import = new QPushButton(QStringLiteral("Importar Dados"), this);
    import->setObjectName(QStringLiteral("BtnImportar"));
    m_close = new QPushButton(QStringLiteral("Fechar"), this);
    m_close->setObjectName(QStringLiteral("BtnFechar"));
    buttons->addStretch();
    for (QPushButton *button : {import, m_close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(import, &QPushButton::clicked, this, &ClassificationImportWindow::Import);
    connect(m_close, &QPushButton::clicked, this, &ClassificationImportWindow::Close);

    Load();
}

void ClassificationImportWindow::Load()
{
    // Emptied first so that a reload after an import does not repeat rows.
    m_model->removeRows(0, m_model->rowCount());
    DataTable court;
    QSet<QString> existing;
    try {
        court = LoadCourtClassificationTables(m_dm.configuration().BuildPath(QStringLiteral("TD"))).classifications;
        existing = ExistingClassificationCodes(m_dm.Conexao());
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
        return;
    }
    for (int row = 0; row < court.rowCount(); ++row) {
        const QString code = court.text(row, u"CODIGO");
        QList<QStandardItem *> items = {new QStandardItem(code), new QStandardItem(court.text(row, u"DESCRICAO")),
                                        new QStandardItem(court.text(row, u"TIPO"))};
        // The court code is trimmed before the lookup, so " 3.1 " matches an entry "3.1"; the grid
        // still shows the untrimmed text.
        if (existing.contains(code.trimmed())) {
            for (QStandardItem *item : items)
                item->setForeground(kExisting);
        }
        m_model->appendRow(items);
    }
    m_grid->resizeColumnsToContents();
    // At least 1, because a 0..0 range makes QProgressBar show a busy indicator instead of a bar.
    m_progress->setMaximum(qMax(1, m_model->rowCount()));
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

int ClassificationImportWindow::rowCount() const
{
    return m_model->rowCount();
}

QString ClassificationImportWindow::codeAt(int row) const
{
    return m_model->index(row, 0).data().toString();
}

bool ClassificationImportWindow::isMarkedExisting(int row) const
{
    // The red text colour set in Load is the only record of existence, so it is read back here; an
    // item with no colour gives an invalid QColor, which never equals red.
    return m_model->index(row, 0).data(Qt::ForegroundRole).value<QColor>() == kExisting;
}

QColor ClassificationImportWindow::RowColour(int row, bool selected) const
{
    // The constructor installed a RegisterGridDelegate, so this cast holds.
    const auto *delegate = static_cast<RegisterGridDelegate *>(m_grid->itemDelegate());
    return delegate->colourFor(m_model->index(row, 0), selected);
}

void ClassificationImportWindow::Import()
{
    ClassificationImportOutcome outcome;
    try {
        // The callback receives the count of steps done, and the maximum is raised whenever that
        // count passes it. With 10 rows listed and 14 steps reported, the bar ends at 14 of 14
        // instead of overflowing.
        outcome = ImportClassifications(m_dm.Conexao(), m_dm.configuration().BuildPath(QStringLiteral("TD")),
                                        LockCheckFor(m_dm.configuration()), [this](int done) {
                                            m_progress->setMaximum(qMax(m_progress->maximum(), done));
                                            m_progress->setValue(done);
                                        });
    } catch (const std::exception &failure) {
        // A court table that cannot be read: nothing was sent.
        m_progress->setValue(0);
        ShowFailure(this, failure);
        return;
    }
    // After a failed save, the translated database error is shown, then the mapping failure
    // notice; the grid and the bar keep their state.
    if (!outcome.save.saved) {
        ShowTranslatedError(this, outcome.save.translated);
        Messages::current().show(this, MappingSaveFailed());
        return;
    }
    // Notes appear only after a successful save, and before the success message.
    if (!outcome.plan.notes.isEmpty())
        Messages::current().show(this, ImportNotes(outcome.plan.notes));
    m_close->setEnabled(true);
    m_close->setText(QStringLiteral("Fechar"));
    Messages::current().show(this, MappingSaved());
    // The reload paints the newly imported rows red, since they now exist in the base.
    Load();
    // Reset after Load, which only adjusts the maximum.
    m_progress->setValue(0);
}

void ClassificationImportWindow::Close()
{
    // Inside an MDI area the subwindow frame is closed so the form goes with it; otherwise the
    // widget closes itself.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

} // namespace sicom
