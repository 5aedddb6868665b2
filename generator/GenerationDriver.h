#pragma once

#include "data/Configuration.h"
#include "generator/FileCatalogue.h"
#include "generator/GenerationContext.h"
#include "generator/GenerationRun.h"
#include "generator/CourtLayout.h"
#include "generator/Generators.h"
#include "generator/Package.h"
#include "generator/ValidationLog.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace sicom {

// What the user chose in the generation window (or on the command line).
struct GenerationRequest {
    std::optional<DocumentType> documentType;
    QString municipalityItem;        // "1338 - ABADIA DOS DOURADOS"
    QString monthItem;               // "02 - Fevereiro"; empty when none is selected
    QString folder;                  // " Salvar Arquivos em: "
    bool createFolder = false;       // a folder that does not exist is made (once the run is accepted)
    QString entityText;              // the entity field as typed
    std::optional<int> lrfOption;    // 0 "1 - Semestral", 1 "2 - Não Semestral"
    bool skipProcurementNumber = false;
    bool zip = true;
    QSet<QString> checkedFiles;      // list codes ticked in the check list
};

// The choices remembered in TCEMGPARAM.ini (section TCEMG) in the year's data folder.
struct RememberedChoices {
    QString municipalityItem;  // MUNICIPIO
    QString folder;            // CAMINHO
    QString entity;            // ENTIDADE
    QString monthItem;         // MES
    int documentType = 1;      // TIPODOC
    bool skipProcurementNumber = false; // CHLICITACAO

    static QString FileName() { return QStringLiteral("TCEMGPARAM.ini"); }
    static RememberedChoices Read(const QString &dataFolder);
    void Write(const QString &dataFolder) const; // raises IniFileError
};

// The control the window focuses when an input check fails.
enum class InputField { None, DocumentType, Municipality, Folder, FolderChooser, Entity, Month };

struct InputProblem {
    UserMessage message;
    InputField focus = InputField::None;
};

// How a run ended. Only a completed run builds a package: a refused, failed or
// cancelled one leaves the folder's earlier package as it was.
struct RunOutcome {
    enum class State { Refused, Completed, Failed, Cancelled };
    State state = State::Refused;
    std::optional<InputProblem> refusal;        // Refused: the first failed check
    UserMessage closing;                        // Completed: success or "com Erro"
    QString failure;                            // Failed: what ended the run
    PackageResult package;
};

// Runs deliveries for one window: keeps the context, the log, the file list and
// the statements of the last run until the next one starts.
class GenerationDriver {
public:
    explicit GenerationDriver(SuiteConfiguration configuration);

    // Replaces the generator lookup (tests drive the engine with their own).
    void setGeneratorLookup(std::function<GeneratorFunction(const QString &)> lookup) { m_lookup = std::move(lookup); }
    // The court layout records and files are held against; nullptr: none (for
    // tests whose stand-in generators write records of their own making).
    void setCourtLayout(const CourtLayout *layout) { m_courtLayout = layout; }

    // The whole road of a run, on the calling thread with a connection of its
    // own. Cancel() may be called from any thread meanwhile.
    RunOutcome RunGeneration(const GenerationRequest &request, GenerationObserver *observer = nullptr);
    void Cancel() { m_cancel = true; }
    bool cancelRequested() const { return m_cancel; }

    const GenerationContext &context() const { return m_context; }
    const ValidationLog &log() const { return m_log; }
    const QList<FileRow> &fileRows() const { return m_rows; }
    const QString &sqlText() const { return m_sql; }
    const SuiteConfiguration &configuration() const { return m_configuration; }

    // The year's data folder (BuildPath "D").
    QString DataFolder() const;

private:
    struct EntityFacts;
    std::optional<InputProblem> CheckInputs(const GenerationRequest &request, Connection &connection,
                                            EntityFacts &entity);
    bool WantsSomeFile(const GenerationRequest &request) const;
    void FixContext(const GenerationRequest &request, Connection &connection, const EntityFacts &entity);
    void RunGenerators(const GenerationRequest &request, GenerationRun &run);
    // The delivery's files checked as the court would; what is found goes into the log as errors.
    void CheckWrittenDelivery(DocumentType type, GenerationObserver &report);
    // Packs the files of this run's delivery; raises GenerationError when the package cannot be made.
    PackageResult PackageDelivery(const GenerationRequest &request, const GenerationRun &run);

    SuiteConfiguration m_configuration;
    std::function<GeneratorFunction(const QString &)> m_lookup = GeneratorFor;
    const CourtLayout *m_courtLayout = &CourtLayout::Builtin();
    GenerationContext m_context;
    ValidationLog m_log;
    QList<FileRow> m_rows;
    QString m_sql;
    QString m_packageOrgan;
    std::atomic_bool m_cancel = false;
};

} // namespace sicom
