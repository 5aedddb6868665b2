/*
 * Implements sicomgen check: it reads a delivery from a ZIP package or a folder, settles its
 * document type, runs the delivery checks, and prints each finding followed by a summary line. The
 * type comes from --type when it is given, otherwise from the path name, otherwise from the files'
 * contents. The exit code is 0 with no findings, 1 with some, and 2 when the path cannot be read.
 */
#include "cli/Commands.h"

#include "generator/PackageCheck.h"

#include <QDir>

namespace sicom::cli {

const CommandSyntax &CheckSyntax()
{
    static const CommandSyntax syntax{{{{QStringLiteral("--type")}}}, {QStringLiteral("CAMINHO")}};
    return syntax;
}

const char *CheckHelp()
{
    return "Uso: sicomgen check CAMINHO [--type monthly|planning|inclusion]\n"
           "\n"
           "Confere uma remessa como o TCE-MG a receberia: CAMINHO é o pacote ZIP ou a pasta dos arquivos .CSV\n"
           "(sem as subpastas). Confere texto em Windows-1252, fim de linha CR LF, o ';' final, campos vazios sem\n"
           "o espaço, a quantidade e o tipo dos campos de cada registro, datas que existem (e no mês de referência,\n"
           "quando o leiaute pede), valores só com dígitos, linhas repetidas, o órgão, o ano e o mês do arquivo de\n"
           "identificação, registros de detalhe sem o registro ao qual pertencem e a soma dos valores dos detalhes.\n"
           "  --type   o tipo da remessa; sem ele, o nome do pacote ou da pasta (AM_, IP_, AIP_, ACOMP_MENS...)\n"
           "           ou os próprios arquivos dizem qual é\n"
           "Saída: 0 nada encontrado; 1 problemas encontrados (um por linha); 2 caminho que não pode ser lido.\n";
}

namespace {

// Never returns an empty optional: any word other than the three throws UsageError.
std::optional<DocumentType> TypeOption(const QString &value)
{
    if (value == u"monthly")
        return DocumentType::Monthly;
    if (value == u"planning")
        return DocumentType::Planning;
    if (value == u"inclusion")
        return DocumentType::ProgramInclusion;
    throw UsageError(QStringLiteral("--type deve ser monthly, planning ou inclusion (recebido \"%1\").").arg(value));
}

} // namespace

int CheckCommand(const Options &options, QTextStream &out, QTextStream &err)
{
    const QString path = options.positional.first();
    std::optional<DocumentType> document;
    if (options.has(QStringLiteral("--type")))
        document = TypeOption(options.value(QStringLiteral("--type")));
    QList<DeliveryFile> files;
    // Only a read failure is caught here; it returns 2 before any type is inferred from the name
    // or the files.
    try {
        files = ReadDelivery(path);
    } catch (const DeliveryReadError &e) {
        err << "Erro: " << e.message() << "\n";
        return 2;
    }
    if (!document)
        document = DocumentTypeOfName(path);
    if (!document)
        document = LikelyDocumentType(files);
    const QList<CheckFinding> findings = CheckDelivery(*document, files);
    for (const CheckFinding &finding : findings)
        out << finding.describe() << "\n";
    // The path is printed with the platform's native separators, so it shows backslashes on
    // Windows.
    out << QStringLiteral("%1: %2 arquivo(s) conferido(s), %3 problema(s) encontrado(s).\n")
               .arg(QDir::toNativeSeparators(path))
               .arg(files.size())
               .arg(findings.size());
    return findings.isEmpty() ? 0 : 1;
}

} // namespace sicom::cli
