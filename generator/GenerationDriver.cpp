/*
 * Carries out one generation run from a user request to a packaged delivery. RunGeneration
 * prepares the connection, lets CheckInputs refuse the request with the field to focus, creates
 * the chosen folder, takes a lock on the output subfolder and one on the log, saves the remembered
 * choices, fixes the shared GenerationContext in FixContext and starts the validation log. It then
 * calls every registered generator in the document type's run order, checks the written files
 * against the court layout, packages them into a ZIP and saves the log with a closing message. The
 * order matters: the context must be fixed before the log starts and the generators read it, and a
 * refusal leaves no folder, lock or log behind.
 */
#include "generator/GenerationDriver.h"

#include "generator/PackageCheck.h"

#include "data/DataTable.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "generator/Municipalities.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <filesystem>
#include <memory>
#include <system_error>

namespace sicom {

namespace {

const QString kSection = QStringLiteral("TCEMG");

// Every input notice carries the title "Atenção" and, unless told otherwise, the information icon.
UserMessage Notice(const QString &text, MessageIcon icon = MessageIcon::Information)
{
    return {text, QStringLiteral("Atenção"), icon};
}

// A number counts as true when nonzero, anything else only when it reads "true" in any case: "1"
// and " 2 " give true, "0", "yes" and an empty text give false.
bool IniBool(const QString &text)
{
    const QString t = text.trimmed();
    bool isNumber = false;
    const int n = t.toInt(&isNumber);
    if (isNumber)
        return n != 0;
    return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// Every error type of the program carries its Portuguese text in what().
QString FailureText(const std::exception &e)
{
    return QStringLiteral("A geração foi interrompida:\n") + QString::fromUtf8(e.what());
}

QString JoinFolder(const QString &folder, const QString &subfolder)
{
    // Always ends with '/', as OutputFolder expects: "C:/saida" and "ACOMP_MENS" give
    // "C:/saida/ACOMP_MENS/", with cleanPath collapsing doubled separators and "..".
    return QDir::cleanPath(QDir(folder).filePath(subfolder)) + u'/';
}

} // namespace

// ---------------------------------------------------------------- remembered choices

RememberedChoices RememberedChoices::Read(const QString &dataFolder)
{
    const IniFile ini = IniFile::read(QDir(dataFolder).filePath(FileName()));
    RememberedChoices c;
    c.municipalityItem = ini.value(kSection, QStringLiteral("MUNICIPIO"));
    c.folder = ini.value(kSection, QStringLiteral("CAMINHO"));
    c.entity = ini.value(kSection, QStringLiteral("ENTIDADE"));
    c.monthItem = ini.value(kSection, QStringLiteral("MES"));
    bool ok = false;
    // A missing TIPODOC reads as "1"; a value that is not a number or lies outside 0..2 also falls
    // back to 1, the monthly type in DocumentType's numbering.
    const int type = ini.value(kSection, QStringLiteral("TIPODOC"), QStringLiteral("1")).trimmed().toInt(&ok);
    c.documentType = ok && type >= 0 && type <= 2 ? type : 1;
    c.skipProcurementNumber = IniBool(ini.value(kSection, QStringLiteral("CHLICITACAO"), QStringLiteral("0")));
    return c;
}

void RememberedChoices::Write(const QString &dataFolder) const
{
    const QString path = QDir(dataFolder).filePath(FileName());
    // Keeps whatever else the file holds; a file that is not an INI file any
    // more is replaced, or it would block every run.
    IniFile ini(path);
    try {
        ini = IniFile::read(path);
    } catch (const IniFileError &) {
    }
    ini.setValue(kSection, QStringLiteral("MUNICIPIO"), municipalityItem);
    ini.setValue(kSection, QStringLiteral("CAMINHO"), folder);
    ini.setValue(kSection, QStringLiteral("ENTIDADE"), entity);
    ini.setValue(kSection, QStringLiteral("MES"), monthItem);
    ini.setValue(kSection, QStringLiteral("TIPODOC"), QString::number(documentType));
    ini.setValue(kSection, QStringLiteral("CHLICITACAO"), skipProcurementNumber ? QStringLiteral("1") : QStringLiteral("0"));
    ini.writeTo(path);
}

// ---------------------------------------------------------------- driver

struct GenerationDriver::EntityFacts {
    // Set only when TABEMPRESA has a row for the entity; CheckInputs refuses the request while it
    // is false.
    bool found = false;
    qint64 tipo = 0;
    QString cnpj;
    // Kept as the raw column value: FixContext turns it into the package's organ code.
    Value organ; // CODAUDESP
    qint64 inhabitants = 0;
};

GenerationDriver::GenerationDriver(SuiteConfiguration configuration) : m_configuration(std::move(configuration)) {}

QString GenerationDriver::DataFolder() const
{
    // The folder that holds the remembered choices, the log lock and the validation log of a run.
    return m_configuration.BuildPath(QStringLiteral("D"));
}

// The checks run in a fixed order and return at the first problem, with the field the user must
// correct. EntityCode is set only when every check passes, but the LRF fields of m_context are
// written on the way, before the month and file checks.
std::optional<InputProblem> GenerationDriver::CheckInputs(const GenerationRequest &request, Connection &connection,
                                                          EntityFacts &entity)
{
    if (!request.documentType)
        return InputProblem{Notice(QStringLiteral("Selecione pelo menos um Tipo de Geração.")), InputField::DocumentType};
    if (request.municipalityItem.trimmed().isEmpty())
        return InputProblem{Notice(QStringLiteral("Escolha o Município!")), InputField::Municipality};
    // An item whose code has no digits, or only zeros, gives 0 and is refused.
    if (OnlyDigits(MunicipalityCodeOf(request.municipalityItem)).toInt() == 0)
        return InputProblem{Notice(QStringLiteral("Município inválido: \"%1\".").arg(request.municipalityItem)),
                            InputField::Municipality};
    if (IsBlank(request.folder))
        return InputProblem{Notice(QStringLiteral("Escolha o local onde será gravados os arquivos!")), InputField::Folder};
    // A folder that does not exist yet passes only when the request allows creating it; it is made
    // later, after every check.
    if (!QFileInfo(request.folder).isDir() && !request.createFolder)
        return InputProblem{Notice(QStringLiteral("Local onde o Arquivo será gerado Inexistente!"), MessageIcon::Warning),
                            InputField::FolderChooser};
    if (IsBlank(request.entityText))
        return InputProblem{Notice(QStringLiteral("Escolha uma Entidade Contábil!")), InputField::Entity};
    bool isNumber = false;
    // The trimmed text must be a whole number: " 3 " gives 3, "3a" is refused.
    const qint64 entityCode = request.entityText.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return InputProblem{Notice(QStringLiteral("Entidade Contábil inválida: \"%1\". Informe o número da entidade.")
                                       .arg(request.entityText)),
                            InputField::Entity};

    // The whole entity number is read (bound, never spliced into the statement).
    Cursor row = connection.query(QStringLiteral("SELECT TIPO, CGC, CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?"),
                                  {entityCode});
    if (row.next()) {
        entity.found = true;
        entity.tipo = row[QStringLiteral("TIPO")].toInt();
        entity.cnpj = OnlyDigits(row[QStringLiteral("CGC")].text());
        entity.organ = row[QStringLiteral("CODAUDESP")];
    }
    // A delivery of an entity that does not exist would be an empty package
    // replacing a real one.
    if (!entity.found)
        return InputProblem{Notice(QStringLiteral("Entidade Contábil %1 não encontrada.").arg(entityCode)),
                            InputField::Entity};
    // Only the first CADCLI row is read; with none, inhabitants stay 0, which refuses a type 1
    // entity below.
    Cursor client = connection.query(QStringLiteral("SELECT HABITANTES FROM CADCLI"));
    if (client.next())
        entity.inhabitants = client[0].toInt();

    m_context.LrfOptionApplies = true;
    // The chosen option's index plus one: no option gives 1, index 1 gives 2.
    m_context.LrfChoice = request.lrfOption.value_or(0) + 1;
    // Only a type 1 entity is checked: 0 inhabitants refuses the run, 50000 or more switches the
    // LRF option off, and 49999 with no option chosen is refused with "Selecione o Relatório LRF".
    if (entity.tipo == 1) {
        if (entity.inhabitants < 1)
            return InputProblem{Notice(QStringLiteral("Informe o nº de Habitantes do Município em Configurações / Entidades")),
                                InputField::None};
        if (entity.inhabitants >= 50000) {
            m_context.LrfOptionApplies = false;
        } else {
            if (!request.lrfOption)
                return InputProblem{Notice(QStringLiteral("Selecione o Relatório LRF")), InputField::None};
            m_context.LrfOption = *request.lrfOption + 1;
        }
    }
    if (request.documentType == DocumentType::Monthly) {
        if (request.monthItem.trimmed().isEmpty())
            return InputProblem{Notice(QStringLiteral("Escolha o Mês de Referência!")), InputField::Month};
        // The month is the first two characters of the item: an item starting "02" gives 2, while
        // "13" or a text that is not a number (0) is refused.
        const int month = request.monthItem.left(2).toInt();
        if (month < 1 || month > 12)
            return InputProblem{Notice(QStringLiteral("Escolha o Mes!")), InputField::Month};
    }
    if (!WantsSomeFile(request))
        return InputProblem{Notice(QStringLiteral("Nenhum dos arquivos escolhidos é gerado por este programa: "
                                                  "escolha ao menos um arquivo.")),
                            InputField::None};
    m_context.EntityCode = entityCode;
    return std::nullopt;
}

bool GenerationDriver::WantsSomeFile(const GenerationRequest &request) const
{
    // A code counts only when it is ticked, writes a file (6.04 does not) and has a generator
    // registered; documentType must already be set, which CheckInputs tests first.
    for (const QString &listCode : RunOrderOf(*request.documentType).listCodes) {
        if (request.checkedFiles.contains(listCode) && CatalogueEntry(listCode).writesFile() && m_lookup(listCode))
            return true;
    }
    return false;
}

void GenerationDriver::FixContext(const GenerationRequest &request, Connection &connection, const EntityFacts &entity)
{
    Cursor first = connection.query(QStringLiteral("SELECT FIRST 1 TIPO FROM TABEMPRESA ORDER BY EMPRESA"));
    // Looks at the lowest-numbered entity; an empty table gives false.
    m_context.FirstEntityIsPrefeitura = first.next() && first[0].toInt() == 1;
    // The court names a monthly package after the organ that sends it: packages
    // of two entities in one folder never replace each other.
    m_packageOrgan = OrganCodeOf(entity.organ);
    m_context.EntityCnpj = entity.cnpj;

    Cursor client = connection.query(QStringLiteral("SELECT MEXER FROM CADCLI"));
    const QString mexer = client.next() ? client[0].text().trimmed() : QString();
    bool isYear = false;
    m_context.ExerciseYear = mexer.toInt(&isYear);
    // Thrown after the choices are saved but before the log starts, so RunGeneration reports the
    // failure without saving a log.
    if (!isYear)
        throw GenerationError(QStringLiteral("O exercício do cliente (CADCLI.MEXER = \"%1\") não é um ano.").arg(mexer));

    m_context.MunicipalityCode = MunicipalityCodeOf(request.municipalityItem);
    m_context.GenerationDate = OnlyDigits(FormatDate(QDate::currentDate()));
    m_context.ReferenceMonth = request.monthItem.left(2);
    // For month "02" of 2026: MonthFirstDay "01/02/2026", MonthLastDay "28/02/2026", MonthStart
    // 2026-02-01 and NextMonthStart 2026-03-01; December's next start falls in January of the
    // following year.
    m_context.MonthFirstDay = QStringLiteral("01/%1/%2").arg(m_context.ReferenceMonth).arg(m_context.ExerciseYear);
    m_context.MonthLastDay = ZeroPadInt(DaysInMonth(m_context.MonthFirstDay), 2) + u'/' + m_context.ReferenceMonth
                             + u'/' + QString::number(m_context.ExerciseYear);
    m_context.MonthStart = QDate(m_context.ExerciseYear, m_context.ReferenceMonth.toInt(), 1);
    m_context.NextMonthStart = m_context.MonthStart.addMonths(1);
    m_context.SkipProcurementNumber = request.skipProcurementNumber;
    m_context.OutputFolder = JoinFolder(request.folder, RunOrderOf(*request.documentType).outputSubfolder);
    // Cleared so that only PackageDelivery, after the generators, sets it for this run.
    m_context.PackageName.clear();
    // The entity code after the package name keeps the files of two entities that share a package
    // name apart in the folder's delivery record.
    m_context.Delivery = PackageName(*request.documentType, request.municipalityItem, m_context.ExerciseYear,
                                     m_context.ReferenceMonth, m_packageOrgan)
                         + u' ' + QString::number(m_context.EntityCode);
}

void GenerationDriver::RunGenerators(const GenerationRequest &request, GenerationRun &run)
{
    const RunOrder &order = RunOrderOf(*request.documentType);
    // Every listed code is tried; one with no registered generator is skipped, and ticked files
    // are left to the run itself, which holds the checked list.
    run.setProgressTotal(order.progressTotal);
    for (const QString &listCode : order.listCodes) {
        if (const GeneratorFunction generator = m_lookup(listCode))
            generator(run);
    }
}

namespace {

// Another run writing the same folder or the same year's log would mix its
// files or its entries with this one's: the second run waits for the first,
// up to the lock timeout. A lock left by a killed run is taken over.
struct Lock {
    // Null when the lock was not taken; error then says why.
    std::unique_ptr<QLockFile> file;
    QLockFile::LockError error = QLockFile::NoError;
};

Lock LockFor(const QString &path, int timeoutSeconds)
{
    Lock lock{std::make_unique<QLockFile>(path)};
    lock.file->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
    // A timeout of 0 or less waits with no limit (-1); 30 seconds becomes 30000 ms.
    if (!lock.file->tryLock(timeoutSeconds > 0 ? timeoutSeconds * 1000 : -1)) {
        // The error is read before the QLockFile is destroyed; a held lock is released when its
        // Lock goes out of scope.
        lock.error = lock.file->error();
        lock.file.reset();
    }
    return lock;
}

InputProblem NotLocked(const Lock &lock, const QString &what, const QString &folder)
{
    // LockFailedError means another process holds the lock, so the user is told to wait; any other
    // error is shown as a folder that cannot be written, with WhyNotWritable's reason.
    if (lock.error == QLockFile::LockFailedError)
        return InputProblem{Notice(QStringLiteral("Outra geração está gravando %1 neste momento. Aguarde o seu término "
                                                  "e gere novamente.")
                                       .arg(what),
                                   MessageIcon::Warning),
                            InputField::None};
    return InputProblem{Notice(QStringLiteral("Não foi possível gravar na pasta %1: %2.").arg(folder, WhyNotWritable(folder)),
                               MessageIcon::Error),
                        InputField::None};
}

} // namespace

RunOutcome GenerationDriver::RunGeneration(const GenerationRequest &request, GenerationObserver *observer)
{
    GenerationObserver silent;
    // A local observer stands in when none is given, so the run never tests for null before
    // reporting.
    GenerationObserver &report = observer ? *observer : silent;
    RunOutcome outcome;
    // The cancel flag and the rows and SQL of an earlier run are reset, so none of them leak into
    // this outcome.
    m_cancel = false;
    m_rows.clear();
    m_sql.clear();
    bool logStarted = false;

    try {
        const ConnectionPreparation prepared = m_configuration.PrepareConnection();
        // A fatal preparation problem becomes a GenerationError, caught below as a failed run.
        if (prepared.fatal)
            throw GenerationError(prepared.fatal->text);
        Connection connection(prepared.settings);
        EntityFacts entity;
        if (auto problem = CheckInputs(request, connection, entity)) {
            outcome.refusal = problem;
            return outcome;
        }
        // A refused run makes no folder: the chosen one is made only now.
        std::error_code made;
        // The error_code form does not throw, and a folder already there is not an error; a
        // failure is explained by the state of its parent folder.
        std::filesystem::create_directories(QFile::encodeName(request.folder).toStdString(), made);
        if (made) {
            outcome.refusal = InputProblem{
                Notice(QStringLiteral("Não foi possível criar a pasta %1: %2.")
                           .arg(request.folder, WhyNotWritable(QFileInfo(QDir::cleanPath(request.folder)).path(),
                                                               QString::fromLocal8Bit(made.message().c_str()))),
                       MessageIcon::Error),
                InputField::Folder};
            return outcome;
        }
        const QString dataFolder = DataFolder();
        const QString subfolder = RunOrderOf(*request.documentType).outputSubfolder;
        const int waitSeconds = prepared.settings.lockTimeoutSeconds;
        // The folder's lock lies beside it: the folder itself is made only when a file is written.
        const Lock folderLock = LockFor(QDir(request.folder).filePath(subfolder + QStringLiteral(".lock")), waitSeconds);
        if (!folderLock.file) {
            outcome.refusal =
                NotLocked(folderLock, QStringLiteral("na pasta ") + JoinFolder(request.folder, subfolder), request.folder);
            return outcome;
        }
        // The data folder must exist before its lock file can be created in it.
        QDir().mkpath(dataFolder);
        const Lock logLock = LockFor(QDir(dataFolder).filePath(QStringLiteral("LOG_ERROS.lock")), waitSeconds);
        if (!logLock.file) {
            outcome.refusal = NotLocked(logLock, QStringLiteral("o log de erros do exercício em ") + dataFolder, dataFolder);
            return outcome;
        }
        report.runStarted();
        report.labelsChanged(QStringLiteral("Iniciando Processo..."), QStringLiteral("Iniciando Processo..."));

        RememberedChoices choices;
        choices.municipalityItem = request.municipalityItem;
        choices.folder = request.folder;
        choices.entity = request.entityText;
        choices.monthItem = request.monthItem;
        choices.documentType = int(*request.documentType);
        choices.skipProcurementNumber = request.skipProcurementNumber;
        // Choices are saved only after every check passed and both locks are held.
        choices.Write(dataFolder);
        FixContext(request, connection, entity);
        // The log is started after FixContext because it is keyed by the delivery that FixContext
        // computes.
        m_log.StartLog(dataFolder, m_context.Delivery);
        logStarted = true;

        RemoveStaleParts(m_context.OutputFolder);
        GenerationRun run(connection, m_context, m_log, &report);
        run.setCourtLayout(m_courtLayout);
        run.setCheckedFiles(request.checkedFiles);
        run.setZipOption(request.zip);
        run.setCancelFlag(&m_cancel);
        run.setTableFolder(m_configuration.BuildPath(QStringLiteral("TD")));
        run.setDataFolder(dataFolder);
        // Whatever a generator throws, the rows and SQL gathered so far are kept for the user
        // before the exception reaches the outer handler.
        try {
            RunGenerators(request, run);
        } catch (...) {
            m_rows = run.fileRows();
            m_sql = run.sqlText();
            throw;
        }
        m_rows = run.fileRows();
        m_sql = run.sqlText();
        // The layout check runs only when a court layout was given and the run was not cancelled.
        if (!m_cancel && m_courtLayout)
            CheckWrittenDelivery(*request.documentType, report);
        if (!m_cancel)
            outcome.package = PackageDelivery(request, run);
        if (m_cancel || outcome.package.cancelled) {
            // What was found is kept in the log; the files written stay in the
            // folder for the next run of this delivery, but no package is made.
            m_log.SaveLog(ValidationLog::Cancelled());
            outcome.state = RunOutcome::State::Cancelled;
            return outcome;
        }

        // Errors take precedence over warnings, and warnings over plain success, when choosing the
        // closing message.
        outcome.closing = m_log.RunErrorCount() > 0
                              ? UserMessage{QStringLiteral("Existem Arquivos Gerados com Erro!"), QStringLiteral("ERRO"),
                                            MessageIcon::Error}
                          : m_log.warningCount() > 0
                              ? UserMessage{QStringLiteral("Concluido com Sucesso, porem, existem Arquivos Gerados com "
                                                           "Advertências!"),
                                            QStringLiteral("Advertências"), MessageIcon::Warning}
                              : UserMessage{QStringLiteral("Arquivos Gerados com Sucesso!"), QStringLiteral("OK"),
                                            MessageIcon::Information};
        m_log.SaveLog();
        // With the ZIP option the loose files are removed only after the package was built and the
        // log saved.
        if (request.zip) {
            for (const QString &file : run.producedFiles())
                QFile::remove(file);
        }
        outcome.state = RunOutcome::State::Completed;
    } catch (const std::exception &e) {
        outcome.state = RunOutcome::State::Failed;
        outcome.failure = FailureText(e);
        // Whatever was found before the failure is kept for the user.
        try {
            if (logStarted)
                m_log.SaveLog(ValidationLog::Failed());
        } catch (const std::exception &) {
        }
    }
    return outcome;
}

void GenerationDriver::CheckWrittenDelivery(DocumentType type, GenerationObserver &report)
{
    // The delivery's files are those the output folder records for this delivery, not only the
    // ones written by this run.
    const QStringList paths = DeliveryRecord(m_context.OutputFolder).filesOf(m_context.Delivery);
    QStringList identification;
    for (const QString &path : paths) {
        // Base names are compared without case, so "ide.csv" and "IDE.csv" both count as the
        // identification.
        if (QFileInfo(path).completeBaseName().compare(u"IDE", Qt::CaseInsensitive) == 0)
            identification << path;
    }
    // A file at a time: a large municipality's delivery is not held in memory whole.
    const DeliveryFacts facts = FactsOfIdentification(type, ReadDeliveryFiles(identification), *m_courtLayout);
    QList<CheckFinding> findings;
    for (const QString &path : paths)
        CheckDeliveryFile(type, ReadDeliveryFiles({path}).first(), facts, findings, CheckScope::AcrossRecords,
                          *m_courtLayout);
    const QDateTime now = QDateTime::currentDateTime();
    for (const CheckFinding &finding : findings) {
        LogEntry entry;
        entry.fileCode = QFileInfo(finding.file).completeBaseName().toUpper();
        // Field 0 stands for the record as a whole, so its label carries no field number.
        entry.fieldLabel = finding.field > 0 ? QStringLiteral("CONFERÊNCIA DO LEIAUTE, CAMPO %1").arg(finding.field)
                                             : QStringLiteral("CONFERÊNCIA DO LEIAUTE");
        entry.line = finding.line;
        entry.problem = finding.text;
        entry.resolution = QStringLiteral("O TCE RECUSARIA ESTE REGISTRO: VERIFIQUE OS DADOS QUE O ORIGINAM OU "
                                          "INFORME O SUPORTE.");
        entry.date = now.date();
        // The time is cut to whole seconds.
        entry.time = QTime(now.time().hour(), now.time().minute(), now.time().second());
        m_log.add(entry);
        report.problemLogged(entry, ValidationLog::CounterLabel(m_log.RunErrorCount()));
    }
}

PackageResult GenerationDriver::PackageDelivery(const GenerationRequest &request, const GenerationRun &run)
{
    // Every file this run wrote must still be there: a package of what is left
    // would pass for the whole delivery.
    for (const QString &file : run.writtenFiles()) {
        // A missing file fails the run, and no package is built.
        if (!QFileInfo(file).isFile())
            throw GenerationError(QStringLiteral("O arquivo %1 desta geração não está mais na pasta: o pacote não foi "
                                                 "gerado.")
                                      .arg(file));
    }
    m_context.PackageName = PackageName(*request.documentType, request.municipalityItem, m_context.ExerciseYear,
                                        m_context.ReferenceMonth, m_packageOrgan);
    // The package takes every file the delivery record lists for this delivery and can be stopped
    // by the same cancel flag.
    PackageResult package = BuildPackage(m_context.OutputFolder, m_context.PackageName + QStringLiteral(".ZIP"),
                                         DeliveryRecord(m_context.OutputFolder).filesOf(m_context.Delivery), &m_cancel);
    // A cancelled build is handed back to the caller; any other failed build throws its error
    // text.
    if (!package.built && !package.cancelled)
        throw GenerationError(package.error);
    return package;
}

} // namespace sicom
