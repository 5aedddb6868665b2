// sicomgen bench-build and bench: a synthetic municipality at a chosen scale,
// and the monthly run measured against the bare reading of its data.
#include "cli/Commands.h"

#include "bench/Benchmark.h"
#include "bench/LargeMunicipality.h"
#include "data/Configuration.h"
#include "generator/Municipalities.h"

#include <QFileInfo>

namespace sicom::cli {

namespace {

// Bytes to mebibytes with one decimal: 1048576 gives 1.0 and 1572864 gives 1.5.
QString Megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

} // namespace

const CommandSyntax &BenchBuildSyntax()
{
    // Each option entry lists its English name and, where there is one, the Portuguese alias
    // accepted for it; PASTA is the positional argument, the folder to build in.
    static const CommandSyntax syntax{{{{QStringLiteral("--scale"), QStringLiteral("--escala")}},
                                       {{QStringLiteral("--seed"), QStringLiteral("--semente")}},
                                       {{QStringLiteral("--indexes"), QStringLiteral("--indices")}},
                                       {{QStringLiteral("--replace")}, false}},
                                      {QStringLiteral("PASTA")}};
    return syntax;
}

// The Portuguese names are the ones first agreed for these commands.
const CommandSyntax &BenchSyntax()
{
    // Options only: bench takes no positional argument, because the installation comes from --ini.
    static const CommandSyntax syntax{{{{QStringLiteral("--ini")}},
                                       {{QStringLiteral("--type"), QStringLiteral("--tipo")}},
                                       {{QStringLiteral("--entity"), QStringLiteral("--entidade")}},
                                       {{QStringLiteral("--month"), QStringLiteral("--mes")}},
                                       {{QStringLiteral("--repetitions"), QStringLiteral("--repeticoes")}},
                                       {{QStringLiteral("--files"), QStringLiteral("--arquivos")}},
                                       {{QStringLiteral("--out"), QStringLiteral("--pasta")}},
                                       {{QStringLiteral("--municipality")}},
                                       {{QStringLiteral("--statements")}, false}},
                                      {}};
    return syntax;
}

const char *BenchBuildHelp()
{
    // The defaults in this text (large scale, seed 20260101, indexes on) are the ones
    // BenchBuildCommand uses when an option is absent.
    return "Uso: sicomgen bench-build PASTA [--scale large|small|N] [--seed S] [--indexes yes|no] [--replace]\n"
           "\n"
           "Cria em PASTA uma instalação como a de demonstração (qoma.ini, ARQ2026/QOMA2026.FDB, TABDEF) com um\n"
           "município sintético: seis entidades, responsáveis, orçamento, empenhos com liquidações, pagamentos,\n"
           "anulações e retenções, receitas, contas bancárias e caixas, transferências, de janeiro a dezembro.\n"
           "  --scale large    cerca de 210.000 empenhos no ano (17.500 por mês; padrão)\n"
           "  --scale small    3.000 empenhos no ano, com as mesmas proporções (testes)\n"
           "  --scale N        N empenhos no ano\n"
           "  --seed S         semente dos números aleatórios (padrão 20260101): a mesma semente e a mesma\n"
           "                   escala dão os mesmos dados\n"
           "  --indexes no     não cria os índices das colunas de ligação (para comparar)\n"
           "  --replace        substitui uma instalação existente na pasta\n";
}

const char *BenchHelp()
{
    return "Uso: sicomgen bench --ini PASTA/qoma.ini [--type monthly|planning] [--entity 1] [--month 06]\n"
           "                    [--repetitions 3] [--files 5.20,LQD,...] [--out PASTA] [--municipality 1338]\n"
           "                    [--statements]\n"
           "\n"
           "Gera a remessa da entidade várias vezes (a mensal, do mês, ou com --type planning a dos Instrumentos\n"
           "de Planejamento) e, depois de cada geração, executa de novo os mesmos comandos que os geradores\n"
           "enviaram, lendo todas as linhas e colunas e nada mais (a leitura pura). Imprime uma linha por arquivo\n"
           "(linhas lidas, linhas gravadas, comandos, tempos medianos da geração e da leitura pura, razão) e uma\n"
           "linha TOTAL com o tempo da geração inteira, o da leitura pura,\n"
           "a razão entre eles e o pico de memória do processo. Com --statements, cada arquivo é seguido do\n"
           "tempo da leitura pura de cada um dos seus comandos.\n"
           "Também aceita --tipo, --entidade, --mes, --repeticoes, --arquivos e --pasta.\n";
}

// Checks the scale, seed and --indexes value before BuildLargeMunicipality runs, so a bad value
// throws UsageError before the folder is touched.
int BenchBuildCommand(const Options &options, QTextStream &out, QTextStream &err)
{
    const QString scaleText = options.value(QStringLiteral("--scale"), QStringLiteral("large"));
    // Parse returns nothing for text it does not accept; the message gives 120 as the lowest
    // commitment count.
    const std::optional<MunicipalityScale> scale = MunicipalityScale::Parse(scaleText);
    if (!scale)
        throw UsageError(QStringLiteral("Escala inválida: \"%1\" (large, small ou um número de empenhos no ano, "
                                        "a partir de 120).")
                             .arg(scaleText));
    bool seedOk = false;
    const QString seedText = options.value(QStringLiteral("--seed"), QStringLiteral("20260101"));
    // toULongLong sets seedOk to false for letters, a minus sign or a value beyond 64 bits.
    const quint64 seed = seedText.toULongLong(&seedOk);
    if (!seedOk)
        throw UsageError(QStringLiteral("Semente inválida: \"%1\" (informe um número inteiro).").arg(seedText));
    const QString indexes = options.value(QStringLiteral("--indexes"), QStringLiteral("yes"));
    const QStringList yes = {QStringLiteral("yes"), QStringLiteral("sim")};
    const QStringList no = {QStringLiteral("no"), QStringLiteral("nao"), QStringLiteral("não")};
    // Both lists are compared in lower case, so YES, Sim and NÃO are accepted as well; any other
    // word throws.
    if (!yes.contains(indexes.toLower()) && !no.contains(indexes.toLower()))
        throw UsageError(QStringLiteral("Valor inválido para --indexes: \"%1\" (yes ou no).").arg(indexes));
    const bool withIndexes = yes.contains(indexes.toLower());

    out << "Criando o município sintético (escala " << scale->name << ", " << scale->commitmentsPerYear
        << " empenhos no ano, semente " << seed << ") em " << options.positional.first() << "...\n";
    out.flush();
    const LargeMunicipalityInstallation built = BuildLargeMunicipality(
        options.positional.first(), *scale, seed, options.has(QStringLiteral("--replace")), withIndexes,
        [&](const QString &step) {
            // Each step is flushed as soon as it is reported, so progress appears during a long
            // build and not only at the end.
            out << "  " << step << "\n";
            out.flush();
        });

    qint64 total = 0;
    QStringList counts;
    // The total counts every table, but the per-table list leaves out tables with no rows.
    for (const TableRows &t : built.tables) {
        total += t.rows;
        if (t.rows > 0)
            counts << QStringLiteral("%1 %2").arg(t.table).arg(t.rows);
    }
    out << "Configuração:  " << built.iniPath << "\n"
        << "Banco de dados: " << built.databasePath << " (" << Megabytes(QFileInfo(built.databasePath).size()) << " MB)\n"
        << "Registros: " << counts.join(QStringLiteral(", ")) << "\n"
        << "Total: " << total << " registros em " << QString::number(double(built.elapsedMs) / 1000.0, 'f', 1)
        << " s\n";
    return 0;
}

// Fills a BenchmarkRequest from the options, keeping the request's own defaults for entity, month
// and repetitions when those options are absent. It returns 2 for a missing configuration or an
// unknown municipality, 1 when generation fails, and 0 after printing the report.
int BenchCommand(const Options &options, QTextStream &out, QTextStream &err)
{
    BenchmarkRequest request;
    request.iniPath = options.iniPath;
    request.documentType = DocumentTypeOption(options.value(QStringLiteral("--type"), QStringLiteral("monthly")));
    request.entity = options.value(QStringLiteral("--entity"), request.entity);
    request.month = MonthNumber(options.value(QStringLiteral("--month"), request.month));
    const QString repetitions = options.value(QStringLiteral("--repetitions"), QString::number(request.repetitions));
    bool ok = false;
    // Rejects text that is not an integer and any count below one.
    request.repetitions = repetitions.toInt(&ok);
    if (!ok || request.repetitions < 1)
        throw UsageError(QStringLiteral("Número de repetições inválido: \"%1\".").arg(repetitions));
    request.files = FileCodes(options.value(QStringLiteral("--files")));
    request.outputFolder = options.value(QStringLiteral("--out"));
    request.perStatement = options.has(QStringLiteral("--statements"));

    const SuiteConfiguration configuration(options.iniPath);
    if (!configuration.exists()) {
        err << "Arquivo de configuração não encontrado: " << configuration.iniPath() << "\n";
        return 2;
    }
    if (options.has(QStringLiteral("--municipality"))) {
        const QString code = options.value(QStringLiteral("--municipality"));
        // The code is looked up in the court's municipality list, which is read from the TD folder
        // of the configuration.
        const auto item = MunicipalityItemForCode(code, CourtMunicipalities(configuration.BuildPath(QStringLiteral("TD"))).items);
        if (!item) {
            err << "Código de município inválido: \"" << code << "\".\n";
            return 2;
        }
        request.municipalityItem = *item;
    }

    // Progress lines go to err, so out carries only the report lines.
    const BenchmarkResult result = RunBenchmark(request, [&](const QString &line) {
        err << "  " << line << "\n";
        err.flush();
    });
    if (!result.completed()) {
        err << "A geração não foi concluída: " << result.failure << "\n";
        return 1;
    }
    for (const QString &line : BenchmarkReport(result, request))
        out << line << "\n";
    return 0;
}

} // namespace sicom::cli
