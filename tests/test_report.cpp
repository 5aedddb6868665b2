// The printed validation log: the PDF's texts (read back with pdftotext),
// pagination and grouping, the client header from a real database, and the
// saved log file's failures.
#include "data/DataPacket.h"
#include "data/DataTable.h"
#include "data/Database.h"
#include "generator/ValidationLog.h"
#include "generator/report/LogReport.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace sicom;

namespace {

// Fixed print moment passed to every render, so the footer's "Data:" and "Hora:" texts can be
// compared exactly. It is kept apart from the entries' own date and time, which feed the
// generation-time line instead.
const QDateTime kPrintedAt(QDate(2026, 3, 4), QTime(5, 6, 7));
// Expected on every page, the empty report included. It is compared verbatim with pdftotext
// output, so a change to the rendered title has to be made here too.
const QString kTitle = QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS");

// Every entry gets the same date, and by default the same time. The tests that span several pages
// pass a time per entry, so a page's generation-time line can be traced back to the entry it came
// from.
LogEntry Entry(const QString &file, int line, const QString &field, const QString &problem, const QString &resolution,
               QTime time = QTime(14, 30, 15))
{
    LogEntry e;
    e.fileCode = file;
    e.line = line;
    e.fieldLabel = field;
    e.problem = problem;
    e.resolution = resolution;
    e.date = QDate(2026, 2, 10);
    e.time = time;
    return e;
}

// The solid-colour logo gives the renderer a non-null image to draw. Name, address and CNPJ are
// searched in the page text, the CNPJ behind the "CNPJ: " label that the renderer adds.
LogReportHeader Header()
{
    QImage logo(120, 90, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    return LogReportHeader{QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO PARAÍSO"),
                           QStringLiteral("RUA DA CONCEIÇÃO, 100 - CENTRO"), QStringLiteral("11.222.333/0001-81"),
                           logo};
}

// Encodes the image as PNG in memory. This is the form the database test stores in the LOGO
// column, to check that ReadReportHeader decodes it back at the same size.
QByteArray PngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The returned int is what every test treats as the page count and checks against the pages
// pdftotext finds. The writer is local, so it is destroyed before the caller reads the file back.
int RenderToPdf(const QString &path, const LogReportHeader &header, const QList<LogEntry> &entries)
{
    QPdfWriter writer(path);
    return RenderLogReport(writer, header, entries, kPrintedAt);
}

// The text of each page, as pdftotext lays it out (pages end with a form feed).
QStringList PdfPages(const QString &path)
{
    // -layout keeps columns and line breaks as on the page, and "-" sends the text to standard
    // output. UTF-8 lets accented text compare with the QString literals.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                QStringLiteral("-")});
    // A timeout or a nonzero exit yields no pages, which the callers' page-count comparisons then
    // report as a failure.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // Each page ends with a form feed, so splitting leaves a piece after the last one: two pages
    // give three pieces, the third blank.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    // Only a blank tail is dropped, so a last page that carries text is kept.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Whitespace (line breaks of wrapped texts included) collapsed to one space.
QString Flat(const QString &text)
{
    // Runs of spaces and newlines from the layout become single spaces. A label and a value that
    // was wrapped, or placed in another column, then match as one string.
    return text.simplified();
}

// Long enough that it has to wrap. The test expects it whole in the flattened text, and its words
// "IMPEDE" and "NOVAMENTE" on different layout lines.
QString LongText()
{
    return QStringLiteral("O CÓDIGO DO ÓRGÃO NÃO FOI INFORMADO PARA A ENTIDADE, O QUE IMPEDE A IDENTIFICAÇÃO DO "
                          "EMPENHO NA PRESTAÇÃO DE CONTAS; VERIFIQUE A CONFIGURAÇÃO DA UNIDADE ORÇAMENTÁRIA, A "
                          "FONTE DE RECURSO E A AÇÃO, E CONFIRA SE O EXERCÍCIO ESTÁ CORRETO ANTES DE GERAR NOVAMENTE "
                          "OS ARQUIVOS DO MÊS.");
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT

    QString m_folder;

    // One PDF per test, named after it, inside the suite's work folder.
    QString pdfPath(const QString &name) const { return m_folder + u'/' + name + QStringLiteral(".pdf"); }

private slots:
    void initTestCase()
    {
        // Without pdftotext no report can be read back, so the whole suite is skipped rather than
        // failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed to read the reports back");
        // Set only after the skip check, since no test runs without pdftotext.
        m_folder = test::WorkFolder(QStringLiteral("report"));
    }

    void entriesShowTheirTextsUnderTheHeader()
    {
        // 260 copies of one character with no space make a single word wider than any line, so the
        // renderer has to break it mid-word.
        const QString unbroken = QString(260, u'Ø');
        const QList<LogEntry> entries{
            Entry(QStringLiteral("EMP"), 4, QStringLiteral("CÓDIGO DO ÓRGÃO"), QStringLiteral("NÃO INFORMADO."),
                  QStringLiteral("INFORMAR EM CONFIGURAÇÕES - ABA ENTIDADES")),
            Entry(QStringLiteral("EMP"), 7, QStringLiteral("CPF DO CREDOR"), LongText(), QStringLiteral("CADASTRO\nDE CREDORES")),
            Entry(QStringLiteral("LQD"), 1, QStringLiteral("ELEMENTO"), unbroken, QStringLiteral("ÚLTIMA LINHA")),
        };
        const QString path = pdfPath(QStringLiteral("entries"));
        // All three entries, wrapped texts included, fit on a single page.
        QCOMPARE(RenderToPdf(path, Header(), entries), 1);
        const QStringList pages = PdfPages(path);
        QCOMPARE(pages.size(), 1);
        const QString page = pages.first();
        // The flattened text is used for label matching. The raw page is kept for the line-based
        // and character-count checks below.
        const QString flat = Flat(page);

        // "Como Resolver: CADASTRO DE CREDORES" matches only because the newline inside that
        // resolution is rendered as a line break, which Flat turns back into one space. The
        // generation-time line comes from the entries' date and time.
        for (const QString &expected :
             {QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO PARAÍSO"), QStringLiteral("RUA DA CONCEIÇÃO, 100 - CENTRO"),
              QStringLiteral("CNPJ: 11.222.333/0001-81"), QStringLiteral("Página: 1"), kTitle,
              QStringLiteral("DATA/HORA DA GERAÇÃO: 10/02/2026 14:30:15"), QStringLiteral("Arquivo: EMP"),
              QStringLiteral("Arquivo: LQD"), QStringLiteral("Linha: 4"), QStringLiteral("Campo: CÓDIGO DO ÓRGÃO"),
              QStringLiteral("Problema: NÃO INFORMADO."),
              QStringLiteral("Como Resolver: INFORMAR EM CONFIGURAÇÕES - ABA ENTIDADES"),
              QStringLiteral("Problema: ") + LongText(), QStringLiteral("Como Resolver: CADASTRO DE CREDORES"),
              QStringLiteral("Borvanel SC Ltda - Software"), QStringLiteral("Data: 04/03/2026"),
              QStringLiteral("Hora: 05:06:07")})
            QVERIFY2(flat.contains(expected), qPrintable(expected + QStringLiteral("\n--- page:\n") + page));

        // The long text is wrapped, not cut: its first and last words sit on different lines.
        const QStringList lines = page.split(u'\n');
        // Returns the index of the first layout line holding the word, or -1 when no line has it.
        const auto lineOf = [&](const QString &word) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines.at(i).contains(word))
                    return i;
            return -1;
        };
        // Guards the next comparison. If "IMPEDE" were missing, its -1 would let any line of
        // "NOVAMENTE" pass.
        QVERIFY(lineOf(QStringLiteral("IMPEDE")) >= 0);
        QVERIFY(lineOf(QStringLiteral("NOVAMENTE")) > lineOf(QStringLiteral("IMPEDE")));
        // A word longer than the line is broken, every character kept.
        QCOMPARE(QString(page).remove(QRegularExpression(QStringLiteral("[^Ø]"))).size(), unbroken.size());
        // Groups in the order of the entries.
        QVERIFY(flat.indexOf(QStringLiteral("Arquivo: EMP")) < flat.indexOf(QStringLiteral("Arquivo: LQD")));
        QVERIFY(flat.indexOf(QStringLiteral("Linha: 7")) < flat.indexOf(QStringLiteral("Arquivo: LQD")));
    }

    void emptyLogGivesOnePageWithoutDetails()
    {
        const QString path = pdfPath(QStringLiteral("empty"));
        // With an empty header and no entries there is still exactly one page, with title and page
        // number but no group or entry labels.
        QCOMPARE(RenderToPdf(path, LogReportHeader{}, {}), 1);
        const QStringList pages = PdfPages(path);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(kTitle));
        QVERIFY(pages.first().contains(QStringLiteral("Página: 1")));
        QVERIFY(!pages.first().contains(QStringLiteral("Linha:")));
        QVERIFY(!pages.first().contains(QStringLiteral("Arquivo:")));
    }

    // Many entries: every page has the full header and the generation time
    // of its first entry; nothing is lost or repeated across page breaks.
    void manyEntriesRunOverSeveralPages()
    {
        QList<LogEntry> entries;
        // 200 entries: the first 120 in EMP, the rest in OPS, so one group crosses several pages
        // and the second starts mid-document. Each time is 08:00:00 plus i seconds, e.g. entry 61
        // gets 08:01:01.
        for (int i = 1; i <= 200; ++i)
            entries << Entry(i <= 120 ? QStringLiteral("EMP") : QStringLiteral("OPS"), i, QStringLiteral("CAMPO"),
                             QStringLiteral("PROBLEMA NÚMERO %1 FIM").arg(i), QStringLiteral("RESOLVER %1").arg(i),
                             QTime(8, 0, 0).addSecs(i));
        const QString path = pdfPath(QStringLiteral("many"));
        const int pageCount = RenderToPdf(path, Header(), entries);
        const QStringList pages = PdfPages(path);
        // The count the renderer returns has to agree with the pages pdftotext splits out.
        QCOMPARE(pages.size(), pageCount);
        // 200 entries are expected to need at least five pages.
        QVERIFY2(pageCount >= 5, qPrintable(QString::number(pageCount)));

        QString all;
        // The first "Linha: N" on a page names that page's first entry.
        const QRegularExpression firstLine(QStringLiteral("Linha: (\\d+)"));
        for (int p = 0; p < pages.size(); ++p) {
            const QString flat = Flat(pages.at(p));
            QVERIFY2(flat.contains(kTitle), qPrintable(QString::number(p)));
            QVERIFY(flat.contains(QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO PARAÍSO")));
            QVERIFY(flat.contains(QStringLiteral("Página: %1").arg(p + 1)));
            QVERIFY(flat.contains(QStringLiteral("Data: 04/03/2026")));
            // A group that goes on is announced again at the top of the page.
            QVERIFY(flat.contains(QStringLiteral("Arquivo: ")));
            const QRegularExpressionMatch match = firstLine.match(flat);
            QVERIFY(match.hasMatch());
            // Line numbers run 1 to 200 in entry order, so N-1 is the index. For example, "Linha:
            // 45" picks entries[44], whose time is 08:00:45.
            const LogEntry &first = entries.at(match.captured(1).toInt() - 1);
            QVERIFY2(flat.contains(QStringLiteral("DATA/HORA DA GERAÇÃO: 10/02/2026 ") + first.time.toString(u"hh:mm:ss")),
                     qPrintable(flat.left(400)));
            // The pages are joined with a space so text ending one page cannot fuse with text
            // starting the next into a false match.
            all += flat + u' ';
        }
        // Each problem text must appear exactly once across all pages: none lost at a break, none
        // repeated after it. The " FIM" suffix keeps "NÚMERO 1" from matching inside "NÚMERO 12".
        for (int i = 1; i <= 200; ++i)
            QCOMPARE(all.count(QStringLiteral("PROBLEMA NÚMERO %1 FIM").arg(i)), 1);
        // The second group has to be printed at least once.
        QCOMPARE(all.count(QStringLiteral("Arquivo: OPS")) >= 1, true);
    }

    // Groups small enough for a page are never split between two pages.
    void smallGroupsStayOnOnePage()
    {
        QList<LogEntry> entries;
        // Twelve groups of one to eight entries, 56 in all. That is enough for more than two
        // pages, so page breaks must fall between groups.
        QList<int> sizes{3, 7, 2, 8, 5, 1, 6, 4, 8, 3, 7, 2};
        for (int g = 0; g < sizes.size(); ++g)
            for (int e = 1; e <= sizes.at(g); ++e)
                entries << Entry(QStringLiteral("F%1").arg(g, 2, 10, QChar(u'0')), e, QStringLiteral("CAMPO"),
                                 QStringLiteral("G%1E%2 NÃO INFORMADO.").arg(g).arg(e),
                                 QStringLiteral("INFORMAR NO CADASTRO CORRESPONDENTE"));
        const QString path = pdfPath(QStringLiteral("groups"));
        const int pageCount = RenderToPdf(path, Header(), entries);
        QVERIFY(pageCount > 2);
        const QStringList pages = PdfPages(path);
        QCOMPARE(pages.size(), pageCount);
        for (int g = 0; g < sizes.size(); ++g) {
            int pageOfGroup = -1;
            for (int e = 1; e <= sizes.at(g); ++e) {
                // The trailing space ends the marker, so it matches only inside that entry's
                // problem text.
                const QString text = QStringLiteral("G%1E%2 ").arg(g).arg(e);
                int found = -1;
                // Keeps the last page where the marker is found. The marker is unique, so that is
                // its only page.
                for (int p = 0; p < pages.size(); ++p)
                    if (pages.at(p).contains(text))
                        found = p;
                QVERIFY2(found >= 0, qPrintable(text));
                if (pageOfGroup < 0)
                    pageOfGroup = found;
                // Every entry of a group has to sit on the page where the group's first entry was
                // found.
                QVERIFY2(found == pageOfGroup, qPrintable(QStringLiteral("group %1 split").arg(g)));
            }
            // The group's "Arquivo:" label is printed on that same page.
            QVERIFY(pages.at(pageOfGroup).contains(QStringLiteral("Arquivo: F%1").arg(g, 2, 10, QChar(u'0'))));
        }
    }

    // An entry whose texts are longer than a page continues on the next one.
    void entryLongerThanAPageIsNotCut()
    {
        QString huge;
        // 1200 numbered words, used as both problem and resolution, so the single entry is far
        // taller than a page.
        for (int i = 1; i <= 1200; ++i)
            huge += QStringLiteral("P%1 ").arg(i);
        const QList<LogEntry> entries{Entry(QStringLiteral("EMP"), 1, QStringLiteral("CAMPO"), huge, huge)};
        const QString path = pdfPath(QStringLiteral("huge"));
        const int pageCount = RenderToPdf(path, Header(), entries);
        QVERIFY(pageCount >= 2);
        QString all;
        for (const QString &page : PdfPages(path))
            all += Flat(page) + u' ';
        for (int i = 1; i <= 1200; ++i)
            QCOMPARE(all.count(QRegularExpression(QStringLiteral("\\bP%1\\b").arg(i))), 2);
    }

    void clientHeaderFromTheDatabase()
    {
        // One CADCLI row. The comparisons below tie CLNT1 to the client name, ENDERE to the
        // address and CGC to the CNPJ.
        const test::TestInstallation t = test::TestInstallation::Create(
            QStringLiteral("report-header"),
            QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER, ENDERE, CGC) VALUES "
                           "('MUNICÍPIO DE ITAÚ DE MINAS', '2026', 'PRAÇA DA MATRIZ, 1', '11.222.333/0001-81');"));
        Connection connection(t.configuration().PrepareConnection().settings);
        LogReportHeader header = ReadReportHeader(connection);
        QCOMPARE(header.clientName, QStringLiteral("MUNICÍPIO DE ITAÚ DE MINAS"));
        QCOMPARE(header.address, QStringLiteral("PRAÇA DA MATRIZ, 1"));
        QCOMPARE(header.cnpj, QStringLiteral("11.222.333/0001-81"));
        // With no LOGO stored the header's logo is a null image, not an error.
        QVERIFY(header.logo.isNull());

        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        // The UPDATE has no WHERE, so it sets the table's only row.
        connection.execute(QStringLiteral("UPDATE CADCLI SET LOGO = ?"), {Value(PngBytes(logo))});
        header = ReadReportHeader(connection);
        QCOMPARE(header.logo.size(), QSize(40, 20));

        // Bytes that are no picture give a null logo instead of a failure.
        connection.execute(QStringLiteral("UPDATE CADCLI SET LOGO = ?"), {Value(QByteArray("not a picture"))});
        QVERIFY(ReadReportHeader(connection).logo.isNull());

        // With the client row gone, ReadReportHeader still returns, with an empty client name.
        connection.execute(QStringLiteral("DELETE FROM CADCLI"));
        header = ReadReportHeader(connection);
        QVERIFY(header.clientName.isEmpty());
    }

    void logoWithAPrefixIsStillRead()
    {
        QImage logo(8, 6, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "BMP");
        // DecodeLogo must still find the picture behind a six-byte prefix. Empty input gives a
        // null image.
        QCOMPARE(DecodeLogo(QByteArray("\x05Image", 6) + bmp).size(), QSize(8, 6));
        QVERIFY(DecodeLogo(QByteArray()).isNull());
    }

    void savedLogFile_data()
    {
        QTest::addColumn<QByteArray>("contents"); // empty: no file at all
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("messageStart"); // empty: read without a problem

        // The empty contents mean no file is written. This case alone carries the "Atenção"
        // caption and equals MissingLogMessage() as a whole.
        QTest::newRow("missing") << QByteArray() << QStringLiteral("Atenção")
                                 << QStringLiteral("Arquivo de Log não Econtrado!");
        // Non-XML bytes, cut-off XML and a well-formed packet whose only field is CODIGO all give
        // the "Erro" caption and the same message start. The full text then names the file.
        QTest::newRow("not xml") << QByteArray("isto não é um log\x01\x02") << QStringLiteral("Erro")
                                 << QStringLiteral("Não foi possível ler o arquivo de log ");
        QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA>")
                                   << QStringLiteral("Erro") << QStringLiteral("Não foi possível ler o arquivo de log ");
        QTest::newRow("other table")
            << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                          "<FIELD attrname=\"CODIGO\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
                          "<ROW CODIGO=\"1\"/></ROWDATA></DATAPACKET>")
            << QStringLiteral("Erro") << QStringLiteral("Não foi possível ler o arquivo de log ");
        const QList<LogEntry> saved{Entry(QStringLiteral("EMP"), 2, QStringLiteral("CPF"), QStringLiteral("NÃO INFORMADO."),
                                          QStringLiteral("INFORMAR"))};
        // A log built by ValidationLog::ToTable and serialized as a data packet has to load with
        // no problem.
        QTest::newRow("saved log") << SerializeDataPacket(ValidationLog::ToTable(saved)) << QString() << QString();
    }

    void savedLogFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, caption);
        QFETCH(QString, messageStart);
        const test::TestInstallation t = test::TestInstallation::Create(
            QStringLiteral("report-saved"), QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('MUNICÍPIO', '2026');"));
        // The log is looked up in the installation's data folder under the name ValidationLog
        // gives.
        const QString logPath = QDir(t.dataFolder).filePath(ValidationLog::FileName());
        // Empty contents leave the file unwritten, which is the "missing" case.
        if (!contents.isEmpty()) {
            QFile file(logPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        // Load and print read the same file separately, so the print can be checked to report
        // exactly what the load reports.
        const SavedLog saved = LoadSavedLog(t.configuration());
        const QString pdf = t.outputFolder + QStringLiteral("log.pdf");
        const std::optional<UserMessage> written = WriteSavedLogPdf(t.configuration(), pdf, kPrintedAt);
        if (messageStart.isEmpty()) {
            QVERIFY(!saved.problem);
            QCOMPARE(saved.entries.size(), 1);
            QCOMPARE(saved.entries.first().problem, QStringLiteral("NÃO INFORMADO."));
            // A successful print returns no message.
            QVERIFY2(!written, qPrintable(written ? written->text : QString()));
            const QString flat = Flat(PdfPages(pdf).join(u' '));
            QVERIFY(flat.contains(QStringLiteral("MUNICÍPIO")));
            QVERIFY(flat.contains(QStringLiteral("Problema: NÃO INFORMADO.")));
            return;
        }
        QVERIFY(saved.problem);
        QCOMPARE(saved.problem->caption, caption);
        QCOMPARE(saved.problem->icon, MessageIcon::Error);
        QVERIFY2(saved.problem->text.startsWith(messageStart), qPrintable(saved.problem->text));
        // Read failures name the file with native separators, while a missing file has to equal
        // MissingLogMessage() exactly.
        if (!contents.isEmpty())
            QVERIFY(saved.problem->text.contains(QDir::toNativeSeparators(logPath)));
        else
            QCOMPARE(*saved.problem, MissingLogMessage());
        QVERIFY(saved.entries.isEmpty());
        // On failure the print returns the load's own message and leaves no PDF behind.
        QCOMPARE(written, saved.problem);
        QVERIFY(!QFile::exists(pdf));
    }

    // The log a run leaves behind prints, an empty one included.
    void runLogPrintsAsPdf()
    {
        const test::TestInstallation t = test::TestInstallation::Create(
            QStringLiteral("report-run"),
            QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER, CGC) VALUES ('CÂMARA MUNICIPAL', '2026', '22.333.444/0001-05');"));
        ValidationLog log;
        // Once started, the log reads as unfinished until SaveLog runs, and printing it is
        // refused.
        log.StartLog(t.dataFolder, QStringLiteral("AM_01338_01_02_2026 1"));
        // The log of a run that has not ended (or was killed) is not printed as "no problems".
        const QString unfinishedPdf = t.outputFolder + QStringLiteral("inacabado.pdf");
        const auto unfinished = WriteSavedLogPdf(t.configuration(), unfinishedPdf, kPrintedAt);
        QVERIFY(unfinished.has_value());
        QVERIFY2(unfinished->text.contains(QStringLiteral("não terminou")), qPrintable(unfinished->text));
        QVERIFY(!QFile::exists(unfinishedPdf));
        // Saving records the delivery name and the Finished state, read back from savedPath().
        log.SaveLog();
        const ValidationLog::SavedState state = ValidationLog::LoadSavedState(log.savedPath());
        QCOMPARE(state.delivery, QStringLiteral("AM_01338_01_02_2026 1"));
        QCOMPARE(state.state, ValidationLog::Finished());

        const QString emptyPdf = t.outputFolder + QStringLiteral("vazio.pdf");
        // A finished log with no entries prints as one page with the client's header and no entry.
        QCOMPARE(WriteSavedLogPdf(t.configuration(), emptyPdf, kPrintedAt), std::nullopt);
        QStringList pages = PdfPages(emptyPdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(Flat(pages.first()).contains(QStringLiteral("CNPJ: 22.333.444/0001-05")));
        QVERIFY(!pages.first().contains(QStringLiteral("Linha:")));

        log.add(Entry(QStringLiteral("CVC"), 3, QStringLiteral("PLACA"), QStringLiteral("NÃO INFORMADA."),
                      QStringLiteral("INFORMAR NO CADASTRO DE VEÍCULOS")));
        log.SaveLog();
        const QString pdf = t.outputFolder + QStringLiteral("log.pdf");
        // After the second save, the print shows the added entry under its own group.
        QCOMPARE(WriteSavedLogPdf(t.configuration(), pdf, kPrintedAt), std::nullopt);
        pages = PdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(Flat(pages.first()).contains(QStringLiteral("Arquivo: CVC")));
        QVERIFY(Flat(pages.first()).contains(QStringLiteral("Como Resolver: INFORMAR NO CADASTRO DE VEÍCULOS")));

        // A PDF that cannot be written is a message naming it.
        const QString nowhere = t.folder + QStringLiteral("/pasta-inexistente/log.pdf");
        // The parent folder does not exist, so writing fails. The message names the target path in
        // native form.
        const std::optional<UserMessage> problem = WriteSavedLogPdf(t.configuration(), nowhere, kPrintedAt);
        QVERIFY(problem);
        QVERIFY2(problem->text.contains(QDir::toNativeSeparators(nowhere)), qPrintable(problem->text));
    }
};

QTEST_MAIN(ReportTest)
#include "test_report.moc"
