// sicomgen generate: one delivery from the command line, with the same driver
// the desktop window uses.
#include "cli/Commands.h"

#include "data/Configuration.h"
#include "data/Helpers.h"
#include "generator/GenerationDriver.h"

#include <QDir>
#include <QTextStream>

#include <csignal>

namespace sicom::cli {

namespace {

GenerationDriver *g_running = nullptr;

void CancelOnInterrupt(int)
{
    if (g_running)
        g_running->Cancel(); // the file being written is finished, later files are skipped
}

// Prints one line per finished file, as the window's file list shows them.
class ConsoleProgress : public GenerationObserver {
public:
    explicit ConsoleProgress(QTextStream &out) : m_out(out) {}
    void fileEnded(int, const FileRow &row) override
    {
        m_out << QStringLiteral("  %1 %2 linha(s) %3 %4\n")
                     .arg(row.fileName.leftJustified(14), row.lines.rightJustified(7), row.size.rightJustified(12),
                          row.status.isEmpty() ? PictureText(row.picture) : row.status);
        m_out.flush();
    }
    void message(const UserMessage &m) override { m_out << "  " << m.text << "\n"; }

private:
    static QString PictureText(int picture)
    {
        switch (picture) {
        case PictureNoData:
            return QStringLiteral("Nenhuma Informação");
        case PictureWarning:
            return QStringLiteral("Com Advertência");
        case PictureIncorrect:
            return QStringLiteral("Dados incorretos");
        default:
            return QStringLiteral("Com Sucesso");
        }
    }
    QTextStream &m_out;
};

std::optional<DocumentType> ParseType(const QString &text)
{
    const QString t = text.toLower();
    if (t == QStringLiteral("mensal") || t == QStringLiteral("1"))
        return DocumentType::Monthly;
    if (t == QStringLiteral("planejamento") || t == QStringLiteral("0"))
        return DocumentType::Planning;
    if (t == QStringLiteral("inclusao") || t == QStringLiteral("inclusão") || t == QStringLiteral("2"))
        return DocumentType::ProgramInclusion;
    return std::nullopt;
}

const QStringList kMonths = {
    QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
    QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
    QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
    QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro"),
};

} // namespace

QString MonthItem(const QString &month)
{
    bool ok = false;
    const int m = month.left(2).toInt(&ok);
    return ok && m >= 1 && m <= 12 ? kMonths[m - 1] : QString();
}

int GenerateCommand(const Options &options, QTextStream &out, QTextStream &err)
{
    const SuiteConfiguration configuration(options.iniPath);
    if (!configuration.exists()) {
        err << "Erro: arquivo de configuração não encontrado: " << configuration.iniPath() << "\n";
        return 1;
    }
    GenerationDriver driver(configuration);
    const RememberedChoices remembered = RememberedChoices::Read(driver.DataFolder());

    GenerationRequest request;
    request.documentType = ParseType(options.value(QStringLiteral("--tipo"), QString::number(remembered.documentType)));
    request.municipalityItem = options.value(QStringLiteral("--municipio"), remembered.municipalityItem);
    request.monthItem = options.has(QStringLiteral("--mes")) ? MonthItem(options.value(QStringLiteral("--mes")))
                                                             : remembered.monthItem;
    request.folder = options.value(QStringLiteral("--pasta"), remembered.folder);
    request.entityText = options.value(QStringLiteral("--entidade"), remembered.entity);
    if (options.has(QStringLiteral("--lrf")))
        request.lrfOption = options.value(QStringLiteral("--lrf")).toInt() - 1;
    else
        request.lrfOption = 0;
    request.skipProcurementNumber =
        options.has(QStringLiteral("--sem-licitacao")) || remembered.skipProcurementNumber;
    request.zip = !options.has(QStringLiteral("--sem-zip"));
    const QStringList wanted = options.value(QStringLiteral("--arquivos")).split(u',', Qt::SkipEmptyParts);
    for (const CatalogueFile &file : FileCatalogue()) {
        if (wanted.isEmpty() || wanted.contains(file.listCode) || wanted.contains(file.fileCode, Qt::CaseInsensitive))
            request.checkedFiles << file.listCode;
    }
    if (!request.folder.isEmpty())
        QDir().mkpath(request.folder);

    out << "Gerando arquivos em " << request.folder << " (entidade " << request.entityText << ", "
        << request.monthItem << ")\n";
    out.flush();
    ConsoleProgress progress(out);
    g_running = &driver;
    auto previous = std::signal(SIGINT, CancelOnInterrupt);
    const RunOutcome outcome = driver.RunGeneration(request, &progress);
    std::signal(SIGINT, previous);
    g_running = nullptr;

    switch (outcome.state) {
    case RunOutcome::State::Refused:
        err << outcome.refusal->message.text << "\n";
        return 2;
    case RunOutcome::State::Failed:
        err << outcome.failure << "\n";
        return 1;
    case RunOutcome::State::Completed:
        break;
    }
    if (outcome.cancelled)
        out << "Processo Cancelado!\n";
    out << outcome.closing.text << "  " << ValidationLog::CounterLabel(driver.log().RunErrorCount()) << "\n";
    if (outcome.package.built)
        out << "Pacote: " << outcome.package.path << " (" << outcome.package.fileCount << " arquivo(s))\n";
    if (outcome.packageMessage)
        out << outcome.packageMessage->text << "\n";
    out << "Log de erros: " << driver.log().savedPath() << "\n";
    return 0;
}

} // namespace sicom::cli
