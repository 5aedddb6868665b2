// sicomgen generate: one delivery from the command line, with the same driver
// the desktop window uses.
#include "cli/Commands.h"

#include "data/Configuration.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "generator/GenerationDriver.h"
#include "generator/Municipalities.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <unistd.h>

namespace sicom::cli {

namespace {

// The driver of the generation under way, or null between runs. GenerateCommand sets it only
// around RunGeneration, and OnStopSignal reads it from the signal thread, which is why it is
// atomic.
std::atomic<GenerationDriver *> g_running = nullptr;

// The label for a file row's picture code, used when the row carries no status text. Any value
// other than the three named ones reads as success.
QString PictureText(int picture)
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

// One line per finished file; on a terminal also a progress bar redrawn in place.
class ConsoleProgress : public GenerationObserver {
public:
    // terminal decides whether the in-place bar is drawn; when output is redirected, only the
    // finished-file lines and messages are written.
    ConsoleProgress(QTextStream &out, bool terminal) : m_out(out), m_terminal(terminal) {}

    // A new file restarts the record count, so the bar shows the records of that file alone.
    void fileBegun(int, const FileRow &row) override
    {
        m_current = row.fileName;
        m_records = 0;
        drawBar();
    }
    void recordProgress(qint64 records) override
    {
        m_records = records;
        drawBar();
    }
    // The values are only stored; the bar picks them up on the next file or record event.
    void overallProgress(int value, int total) override
    {
        m_step = value;
        m_total = total;
    }
    // The bar is wiped first so the file line starts at column zero instead of after the bar's
    // text.
    void fileEnded(int, const FileRow &row) override
    {
        clearBar();
        m_out << QStringLiteral("  %1 %2 linha(s) %3  %4\n")
                     .arg(row.fileName.leftJustified(14), row.lines.rightJustified(7), row.size.rightJustified(12),
                          row.status.isEmpty() ? PictureText(row.picture) : row.status);
        m_out.flush();
    }
    void message(const UserMessage &m) override
    {
        clearBar();
        m_out << "  " << m.text << "\n";
    }

private:
    void drawBar()
    {
        if (!m_terminal)
            return;
        // The total is raised to at least the step, so the bar never overfills; with both at zero
        // nothing is filled. Example: step 3 of 12 gives 30*3/12 = 7 '#' and 23 blanks.
        const int total = qMax(m_total, m_step);
        const int width = 30;
        const int filled = total > 0 ? qMin(width, width * m_step / total) : 0;
        // '\r' returns to the line start so each draw overwrites the last, and the text is padded
        // to 40 so a shorter file name covers what a longer one left behind.
        m_out << '\r' << '[' << QString(filled, u'#') << QString(width - filled, u' ') << "] "
              << QStringLiteral("%1 %2 registro(s)").arg(m_current).arg(m_records).leftJustified(40);
        m_out.flush();
    }
    void clearBar()
    {
        if (m_terminal) {
            // 75 blanks cover the 73 columns a bar takes when its text fits in 40 characters; the
            // final '\r' leaves the cursor at the start for the next line.
            m_out << '\r' << QString(75, u' ') << '\r';
        }
    }

    QTextStream &m_out;
    bool m_terminal;
    QString m_current;
    qint64 m_records = 0;
    int m_step = 0;
    int m_total = 0;
};

std::optional<DocumentType> ParseType(const QString &text)
{
    const QString t = text.toLower();
    if (t == QStringLiteral("monthly") || t == QStringLiteral("1"))
        return DocumentType::Monthly;
    if (t == QStringLiteral("planning") || t == QStringLiteral("0"))
        return DocumentType::Planning;
    if (t == QStringLiteral("inclusion") || t == QStringLiteral("2"))
        return DocumentType::ProgramInclusion;
    return std::nullopt;
}

// --lrf 1 (Semestral) or 2 (Não Semestral) -> the window's choice, 0 or 1.
int LrfOption(const QString &text)
{
    // "1" gives 0 and "2" gives 1; anything else, " 1" and "01" included, is refused.
    if (text == u"1" || text == u"2")
        return text.toInt() - 1;
    throw UsageError(QStringLiteral("Opção de LRF inválida: \"%1\" (1 Semestral ou 2 Não Semestral).").arg(text));
}

// Indexed by month minus one in MonthItem; these texts are what the request's monthItem carries.
const QStringList kMonths = {
    QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
    QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
    QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
    QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro"),
};

// Entries of the log by file code, in the order the files were written; then
// those of files ticked but not produced (no row in the list).
QString EntriesPerFile(const QList<FileRow> &rows, const QList<LogEntry> &entries)
{
    // Codes of the written rows come first, in writing order. Each is the file name without its
    // last four characters, taken as the code the log entries use.
    QStringList codes;
    for (const FileRow &row : rows)
        codes << row.fileName.chopped(4);
    // A code found only in the log is appended once, after the written ones.
    for (const LogEntry &e : entries) {
        if (!codes.contains(e.fileCode))
            codes << e.fileCode;
    }
    QStringList lines;
    for (const QString &code : codes) {
        const auto count = std::count_if(entries.begin(), entries.end(),
                                         [&](const LogEntry &e) { return e.fileCode == code; });
        // Codes with no entries are left out, so an empty result means the log has nothing to
        // list.
        if (count > 0)
            lines << QStringLiteral("  %1: %2 problema(s)").arg(code).arg(count);
    }
    return lines.join(u'\n');
}

} // namespace

DocumentType DocumentTypeOption(const QString &text)
{
    if (const std::optional<DocumentType> type = ParseType(text))
        return *type;
    throw UsageError(QStringLiteral("Tipo de geração inválido: \"%1\" (monthly, planning ou inclusion).").arg(text));
}

QString MonthItem(const QString &month)
{
    bool ok = false;
    // Only the first two characters count: "02" and "2" give 2, while "2x" fails toInt and "13" is
    // out of range, and both give "".
    const int m = month.left(2).toInt(&ok);
    return ok && m >= 1 && m <= 12 ? kMonths[m - 1] : QString();
}

QStringList FileCodes(const QString &list)
{
    QStringList codes;
    // Empty parts from ",," or a trailing comma are skipped, and blanks around a code are trimmed.
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        const QString code = part.trimmed();
        if (code.isEmpty())
            continue;
        // A list code must match exactly, while a file code matches in any case, so "emp" is
        // accepted. The code is kept as typed; GenerateCommand matches it against the catalogue
        // again the same way.
        const bool known = std::any_of(FileCatalogue().begin(), FileCatalogue().end(), [&](const CatalogueFile &file) {
            return file.listCode == code || file.fileCode.compare(code, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            throw UsageError(QStringLiteral("Arquivo desconhecido em --files: \"%1\" (informe o código da lista, "
                                            "como 5.20, ou do arquivo, como EMP).")
                                 .arg(code));
        codes << code;
    }
    return codes;
}

const char *GenerateHelp()
{
    return "sicomgen generate: gera os arquivos do SICOM de uma entidade e os compacta no pacote do TCE-MG.\n"
           "\n"
           "  --ini ARQUIVO         o qoma.ini da instalação (padrão: o qoma.ini ao lado do programa)\n"
           "  --type TIPO           monthly (Acompanhamento Mensal), planning (Instrumentos de Planejamento)\n"
           "                        ou inclusion (Inclusão de Programas)\n"
           "  --entity N            o número da entidade contábil (TABEMPRESA.EMPRESA)\n"
           "  --municipality CODIGO o código do município no TCE-MG, por exemplo 1338\n"
           "  --out PASTA           onde gravar: os arquivos vão para PASTA/ACOMP_MENS (ou INSTR_PLAN, INCL_PROG)\n"
           "  --month MM            o mês de referência, 01 a 12 (Acompanhamento Mensal)\n"
           "  --files LISTA         só estes arquivos, por código da lista ou do arquivo: 5.01,5.20,EMP\n"
           "  --no-zip              mantém os arquivos CSV ao lado do pacote (padrão: apagá-los depois de compactar)\n"
           "  --lrf 1|2             relatórios da LRF: 1 Semestral, 2 Não Semestral (prefeituras com menos de\n"
           "                        50.000 habitantes; padrão 1)\n"
           "  --no-licitacao        não exportar o nº da licitação nos empenhos\n"
           "\n"
           "O que não for informado vem da última geração (TCEMGPARAM.ini na pasta de dados do exercício).\n"
           "Ctrl+C interrompe depois do arquivo que está sendo gravado.\n"
           "Saída: 0 arquivos gerados com sucesso; 1 gerados, mas o log de erros tem problemas;\n"
           "       2 dados informados inválidos ou geração interrompida por um erro.\n";
}

const CommandSyntax &GenerateSyntax()
{
    // Every option except --no-zip and --no-licitacao takes a value. There are no positional
    // names, so Options::Parse refuses any bare word.
    static const CommandSyntax syntax{{{{QStringLiteral("--ini")}},
                                       {{QStringLiteral("--type")}},
                                       {{QStringLiteral("--entity")}},
                                       {{QStringLiteral("--municipality")}},
                                       {{QStringLiteral("--out")}},
                                       {{QStringLiteral("--month")}},
                                       {{QStringLiteral("--files")}},
                                       {{QStringLiteral("--no-zip")}, false},
                                       {{QStringLiteral("--lrf")}},
                                       {{QStringLiteral("--no-licitacao")}, false}},
                                      {}};
    return syntax;
}

int GenerateCommand(const Options &options, QTextStream &out, QTextStream &err)
{
    // The values typed are checked before the installation is read.
    const std::optional<DocumentType> type =
        options.has(QStringLiteral("--type")) ? std::optional(DocumentTypeOption(options.value(QStringLiteral("--type"))))
                                              : std::nullopt;
    // MonthNumber runs first and throws for anything outside 1 to 12, so MonthItem never returns
    // "" here. Without --month the remembered month is used.
    const QString monthItem =
        options.has(QStringLiteral("--month")) ? MonthItem(MonthNumber(options.value(QStringLiteral("--month")))) : QString();
    // Without --lrf the default "1" (Semestral) gives option 0; the remembered choices are not
    // consulted for it.
    const int lrfOption = LrfOption(options.value(QStringLiteral("--lrf"), QStringLiteral("1")));
    // No --files gives an empty list, which below means every catalogue file.
    const QStringList wanted = FileCodes(options.value(QStringLiteral("--files")));

    const SuiteConfiguration configuration(options.iniPath);
    // A missing file is reported here with exit 2, before any of the reads that would throw
    // ConfigurationError.
    if (!configuration.exists()) {
        err << "Arquivo de configuração não encontrado: " << configuration.iniPath() << "\n";
        return 2;
    }
    GenerationDriver driver(configuration);
    // Default-constructed choices stand in when the file cannot be read, so any field not given on
    // the command line is then empty or at its default.
    RememberedChoices remembered;
    try {
        remembered = RememberedChoices::Read(driver.DataFolder());
    } catch (const IniFileError &e) {
        // Choices given on the command line are enough; the file is rewritten by the run.
        err << "Aviso: as escolhas da última geração não puderam ser lidas e foram ignoradas ("
            << e.message() << ").\n";
    }

    GenerationRequest request;
    // The command-line type wins; otherwise the remembered number is parsed, so 1 gives Monthly.
    request.documentType = type ? type : ParseType(QString::number(remembered.documentType));
    request.municipalityItem = remembered.municipalityItem;
    if (options.has(QStringLiteral("--municipality"))) {
        const QString code = options.value(QStringLiteral("--municipality"));
        // The code is looked up among the municipalities read from the TD folder. An unknown code
        // ends the command with 2 before anything is generated.
        const auto item = MunicipalityItemForCode(
            code, CourtMunicipalities(configuration.BuildPath(QStringLiteral("TD"))).items);
        if (!item) {
            err << "Código de município inválido: \"" << code << "\" (informe o código do TCE-MG, 3 ou 4 dígitos).\n";
            return 2;
        }
        request.municipalityItem = *item;
    }
    request.monthItem = monthItem.isEmpty() ? remembered.monthItem : monthItem;
    request.folder = options.value(QStringLiteral("--out"), remembered.folder);
    // Made absolute so the remembered folder does not depend on the working directory of this run.
    if (options.has(QStringLiteral("--out"))) // remembered for the next run wherever it starts from
        request.folder = QFileInfo(request.folder).absoluteFilePath();
    request.createFolder = true;
    request.entityText = options.value(QStringLiteral("--entity"), remembered.entity);
    request.lrfOption = lrfOption;
    // --no-licitacao can only switch the option on; a remembered "on" stays on when the flag is
    // absent.
    request.skipProcurementNumber = options.has(QStringLiteral("--no-licitacao")) || remembered.skipProcurementNumber;
    request.zip = !options.has(QStringLiteral("--no-zip"));
    // Catalogue order, not the order typed in --files, decides the order of checkedFiles.
    for (const CatalogueFile &file : FileCatalogue()) {
        if (wanted.isEmpty() || wanted.contains(file.listCode) || wanted.contains(file.fileCode, Qt::CaseInsensitive))
            request.checkedFiles << file.listCode;
    }
    out << "Gerando arquivos em " << request.folder << " (entidade " << request.entityText << ", "
        << request.monthItem << ")\n";
    out.flush();
    // The bar is drawn only when stdout is a terminal, so piped output holds just the per-file
    // lines.
    ConsoleProgress progress(out, isatty(fileno(stdout)) != 0);
    // Published before the run and cleared after it. A stop signal in between cancels this driver;
    // one outside that window ends the program.
    g_running = &driver;
    const RunOutcome outcome = driver.RunGeneration(request, &progress);
    g_running = nullptr;

    // Every state except Completed exits with 2 and writes only to err.
    switch (outcome.state) {
    case RunOutcome::State::Refused:
        err << outcome.refusal->message.text << "\n";
        return 2;
    case RunOutcome::State::Failed:
        err << outcome.failure << "\n";
        return 2;
    case RunOutcome::State::Cancelled:
        err << "Processo Cancelado! Nenhum pacote foi gerado; o pacote anterior, se houver, foi mantido.\n";
        return 2;
    case RunOutcome::State::Completed:
        break;
    }
    out << outcome.closing.text << "  " << ValidationLog::CounterLabel(driver.log().RunErrorCount()) << "\n";
    const QString perFile = EntriesPerFile(driver.fileRows(), driver.log().entries());
    if (!perFile.isEmpty())
        out << perFile << "\n";
    if (outcome.package.built)
        out << "Pacote: " << outcome.package.path << " (" << outcome.package.fileCount << " arquivo(s))\n";
    out << "Log de erros: " << driver.log().savedPath() << "\n";
    // Gives 1 when the log counts errors for this run, even though the files and package were
    // written.
    return driver.log().RunErrorCount() > 0 ? 1 : 0;
}

// The exit status is 128 plus the signal number, so SIGINT (2) gives 130. std::_Exit ends the
// program without running destructors or atexit handlers.
void OnStopSignal(int signal)
{
    // A run stops after the file being written (no package); anything else ends at once.
    if (GenerationDriver *running = g_running)
        running->Cancel();
    else
        std::_Exit(128 + signal);
}

} // namespace sicom::cli
