// The synthetic municipality at the small scale and one benchmark run over it,
// through sicomgen as a developer runs them (no timing is checked here): the
// data has the shape of the large scale, the same seed gives the same data,
// and the benchmark's figures are consistent with the database.
#include "support/Expect.h"
#include "support/Sicomgen.h"
#include "support/TestDatabase.h"

#include "data/Database.h"
#include "data/Helpers.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace sicom;

namespace {

using Result = test::SicomgenResult;

// Building a scale takes longer than the other commands.
Result Sicomgen(const QStringList &args)
{
    return test::Sicomgen(args, 300000);
}

Result BuildSmall(const QString &folder, const QString &seed)
{
    return Sicomgen({QStringLiteral("bench-build"), folder, QStringLiteral("--scale"), QStringLiteral("small"),
                     QStringLiteral("--seed"), seed, QStringLiteral("--replace")});
}

ConnectionSettings DatabaseOf(const QString &folder)
{
    ConnectionSettings settings;
    settings.database = folder + QStringLiteral("/ARQ2026/QOMA2026.FDB");
    return settings;
}

// Reads column 0 of the first row as an integer. A query that returns no row gives -1, which fails
// the positive and range checks its callers make. COUNT(*) always returns one row, so the -1
// matters only for the other aggregates.
qint64 Scalar(Connection &connection, const QString &sql, const Params &params = {})
{
    Cursor row = connection.query(sql, params);
    return row.next() ? row[0].toInt() : -1;
}

// What a database holds, in a few numbers that change with any row.
QStringList Fingerprint(const QString &folder)
{
    // Only the database path is set in the settings. Every other connection setting keeps its
    // default, and the database is the one DatabaseOf names inside the given folder.
    Connection connection(DatabaseOf(folder));
    QStringList facts;
    // Each query folds one table into a count plus sums of columns that change with any row. Text
    // columns go through HASH and then MOD 1000000007, which keeps each term below that modulus so
    // the SUM over many rows stays within range.
    for (const QString &sql : {
             QStringLiteral("SELECT COUNT(*), SUM(VADEM), SUM(MOD(HASH(PRODU), 1000000007)), SUM(CODIF), SUM(FICHA) FROM DESPES"),
             QStringLiteral("SELECT COUNT(*), SUM(VADEM), SUM(EXTRACT(DAY FROM DATAE)) FROM DESLIQ"),
             QStringLiteral("SELECT COUNT(*), SUM(VALOR), SUM(MOD(HASH(PRODU), 1000000007)) FROM ORDPAG"),
             QStringLiteral("SELECT COUNT(*), SUM(VALOR), SUM(CONTA), SUM(TIPODOCFINAN) FROM RATEIO_PAGAMENTO"),
             QStringLiteral("SELECT COUNT(*), SUM(VAREC), SUM(FICHA) FROM RECEIT"),
             QStringLiteral("SELECT COUNT(*), SUM(MOD(HASH(NOME), 1000000007)) FROM DESFOR"),
             QStringLiteral("SELECT COUNT(*), SUM(MOD(HASH(CONTAC), 1000000007)) FROM DESCON"),
             QStringLiteral("SELECT COUNT(*), SUM(CREDI), SUM(DEBIT) FROM ORDCAI"),
         }) {
        // Each table gets exactly one entry, even when its query returns no row. The lists from
        // two folders therefore line up query by query, and QCOMPARE can set them side by side.
        Cursor row = connection.query(sql);
        QStringList values;
        if (row.next()) {
            for (int i = 0; i < row.columnCount(); ++i)
                values << row[i].text();
        }
        // The columns of one query are joined with '|'. For example, a count of 12 and a sum of
        // 340 become "12|340", so a change in any column changes the whole entry.
        facts << values.join(u'|');
    }
    return facts;
}

// A benchmark line: "EMP.CSV rows_read= 12 lines= 24 ..." -> name and its fields.
struct ReportLine {
    QString name;
    QHash<QString, QString> fields;
    // A missing key gives 0, because QHash::value returns an empty string. A value that is not a
    // number also gives 0, because toLongLong then fails. A file line that lacks a figure
    // therefore reads as zero rather than failing here.
    qint64 number(const QString &key) const { return fields.value(key).toLongLong(); }
};

// Lines are keyed by their first word, so a later line with the same name replaces an earlier one.
// Lines that start with '#' are skipped entirely and never reach the result.
QHash<QString, ReportLine> ParseReport(const QString &text)
{
    QHash<QString, ReportLine> lines;
    // Matches a word, '=', optional spaces, then a run of non-spaces. "rows_read= 12" gives
    // rows_read -> "12". The leading "EMP.CSV" has no '=', so it never becomes a field.
    static const QRegularExpression field(QStringLiteral("(\\w+)=\\s*(\\S+)"));
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        ReportLine parsed;
        // The name is everything before the first space. A line with no space at all becomes its
        // whole text as the name, with no fields.
        parsed.name = line.section(u' ', 0, 0);
        for (auto it = field.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            parsed.fields.insert(m.captured(1), m.captured(2));
        }
        lines.insert(parsed.name, parsed);
    }
    return lines;
}

} // namespace

// initTestCase builds the small scale once into m_small. Every later slot reads that build, so a
// failed build makes them fail too. m_folder also holds the extra builds and the generate outputs.
class BenchTest : public QObject {
    Q_OBJECT

    QString m_folder;
    QString m_small;

private slots:
    void initTestCase()
    {
        m_folder = test::WorkFolder(QStringLiteral("bench"));
        m_small = m_folder + QStringLiteral("/small");
        // Seed 7 here is rebuilt elsewhere by sameSeedGivesTheSameData. The two builds must stay
        // identical for that test's comparison to hold.
        const Result built = BuildSmall(m_small, QStringLiteral("7"));
        QVERIFY2(built.exitCode == 0, qPrintable(built.err + built.out));
        // Seeing "DESPES " in the output shows that the build reported the table it filled, not
        // merely that the process exited with 0.
        QVERIFY2(built.out.contains(QStringLiteral("DESPES ")), qPrintable(built.out));
        // The ini and the table definition must both exist, because the bench and generate runs
        // below read the installation through qoma.ini.
        QVERIFY(QFile::exists(m_small + QStringLiteral("/qoma.ini")));
        QVERIFY(QFile::exists(m_small + QStringLiteral("/TABDEF/MG_catec.xml")));
    }

    void sameSeedGivesTheSameData()
    {
        const QString again = m_folder + QStringLiteral("/again");
        const QString other = m_folder + QStringLiteral("/other");
        // A second build with the same seed goes to another folder, so it cannot simply reuse the
        // files of m_small.
        QCOMPARE(BuildSmall(again, QStringLiteral("7")).exitCode, 0);
        QCOMPARE(BuildSmall(other, QStringLiteral("8")).exitCode, 0);
        QStringList first, same, different;
        SICOM_NO_THROW(first = Fingerprint(m_small));
        SICOM_NO_THROW(same = Fingerprint(again));
        SICOM_NO_THROW(different = Fingerprint(other));
        QCOMPARE(same, first);
        // Only inequality is asserted here: seed 8 must change at least one of the eight
        // fingerprint entries. Which entry changes is not checked.
        QVERIFY(different != first);
    }

    // The small scale keeps the large one's proportions (the same bounds hold
    // for both): commitments spread over the months, about two liquidations per
    // commitment, most liquidations paid, every kind of movement present.
    void smallScaleHasTheShapeOfTheLarge() { SICOM_NO_THROW(checkShape()); }

    // One repetition for one month: a line per file the run writes, figures
    // that match the database, and the summary line.
    void benchmarkOfOneMonth()
    {
        // Entity 1 and month 06 match the filters of checkAgainstDatabase, which are EMPRESA = 1
        // and June 2026. With a different month or entity, those counts would no longer bound the
        // report.
        const Result run = Sicomgen({QStringLiteral("bench"), QStringLiteral("--ini"), m_small + QStringLiteral("/qoma.ini"),
                                     QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--month"),
                                     QStringLiteral("06"), QStringLiteral("--repetitions"), QStringLiteral("1")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        const QHash<QString, ReportLine> report = ParseReport(run.out);
        checkFileLines(report, run.out);
        // A QVERIFY failing inside checkFileLines returns only from that helper, not from this
        // slot. This check stops the test before the database comparison reads report lines that
        // are missing.
        if (QTest::currentTestFailed())
            return;
        SICOM_NO_THROW(checkAgainstDatabase(report));
        // The summary is checked last, against the same parsed report. It adds up every line
        // except TOTAL.
        checkSummary(report, run.out);
    }

    // The planning delivery: its budget files read the detailed expenditure
    // lines, and an unknown --type is refused.
    void benchmarkOfThePlanningDelivery()
    {
        const QString ini = m_small + QStringLiteral("/qoma.ini");
        const Result run = Sicomgen({QStringLiteral("bench"), QStringLiteral("--ini"), ini, QStringLiteral("--type"),
                                     QStringLiteral("planning"), QStringLiteral("--repetitions"), QStringLiteral("1")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        const QHash<QString, ReportLine> report = ParseReport(run.out);
        // The planning run must report all five budget files.
        for (const char *file : {"DSP.CSV", "REC.CSV", "MTFIS.CSV", "RFIS.CSV", "MTBIARREC.CSV"})
            QVERIFY2(report.contains(QLatin1String(file)), qPrintable(run.out));
        // EMP.CSV must be absent, which shows that the monthly files are not part of a planning
        // run.
        QVERIFY2(!report.contains(QStringLiteral("EMP.CSV")), qPrintable(run.out));
        // DSP.CSV must have more than 100 lines, which shows that it read the detailed expenditure
        // lines.
        QVERIFY2(report[QStringLiteral("DSP.CSV")].number(QStringLiteral("lines")) > 100, qPrintable(run.out));
        // MTFIS.CSV must have exactly 3 lines.
        QCOMPARE(report[QStringLiteral("MTFIS.CSV")].number(QStringLiteral("lines")), 3);
        // "yearly" is not an accepted --type, and the run must exit with 2.
        QCOMPARE(Sicomgen({QStringLiteral("bench"), QStringLiteral("--ini"), ini, QStringLiteral("--type"),
                           QStringLiteral("yearly")})
                     .exitCode,
                 2);
    }

    // CTB reads every balance in one grouped statement; its record 10 must
    // carry exactly what the straightforward per-account sub-select gives.
    void bankBalancesMatchTheStraightforwardForm() { SICOM_NO_THROW(checkBankBalances()); }

    void badInputIsRefused()
    {
        // An unknown scale must exit with 2 and write no qoma.ini into the target folder. The next
        // line checks the second part.
        QCOMPARE(Sicomgen({QStringLiteral("bench-build"), m_folder + QStringLiteral("/x"), QStringLiteral("--scale"),
                           QStringLiteral("tiny")})
                     .exitCode,
                 2);
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("/x/qoma.ini")));
        // An ini path that does not exist is refused with exit 2.
        QCOMPARE(Sicomgen({QStringLiteral("bench"), QStringLiteral("--ini"), m_folder + QStringLiteral("/none/qoma.ini")})
                     .exitCode,
                 2);
        // A month of 13 is refused with exit 2, even though the installation is valid.
        QCOMPARE(Sicomgen({QStringLiteral("bench"), QStringLiteral("--ini"), m_small + QStringLiteral("/qoma.ini"),
                           QStringLiteral("--month"), QStringLiteral("13")})
                     .exitCode,
                 2);
    }

private:
    void checkBankBalances()
    {
        // Credits minus debits in ORDCAI for the accounts carrying one COD_RELACIONAMENTO_TCE,
        // between two dates. The balance is a scalar sub-select over the one-row RDB$DATABASE, so
        // it always yields one row. COALESCE turns each empty SUM into 0.
        const QString perAccount = QStringLiteral(
            "SELECT (SELECT COALESCE(SUM(Z.CREDI), 0) - COALESCE(SUM(Z.DEBIT), 0) FROM ORDCAI Z "
            "        JOIN DESCON Y ON Y.CONTA = Z.CONTA JOIN TABEMPRESA W ON W.EMPRESA = Y.EMPRESA "
            "        WHERE Y.COD_RELACIONAMENTO_TCE = ? AND Z.DTLAN BETWEEN ? AND ?) FROM RDB$DATABASE");
        // January takes its opening balance at the year start itself, while June takes it at the
        // end of May. Running both months covers both branches of openingEnd.
        for (const QString &month : {QStringLiteral("01"), QStringLiteral("06")}) {
            const QString out = m_folder + QStringLiteral("/ctb-") + month + u'/';
            // Only CTB is generated, and --no-zip leaves CTB.CSV readable in ACOMP_MENS. Each
            // month writes into its own ctb- folder.
            const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_small + QStringLiteral("/qoma.ini"),
                                         QStringLiteral("--type"), QStringLiteral("monthly"), QStringLiteral("--month"), month,
                                         QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--municipality"),
                                         QStringLiteral("1338"), QStringLiteral("--files"), QStringLiteral("CTB"),
                                         QStringLiteral("--no-zip"), QStringLiteral("--out"), out});
            // Exit 1 is accepted here: the file is still written when the log lists problems.
            QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err));
            QFile file(out + QStringLiteral("ACOMP_MENS/CTB.CSV"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QDate yearStart(2026, 1, 1);
            const QDate monthFirst(2026, month.toInt(), 1);
            // For 06, the opening balance covers 2026-01-01 to 2026-05-31. For 01, it is only the
            // movements of 2026-01-01, because BETWEEN is inclusive at both ends.
            const QDate openingEnd = month == QStringLiteral("01") ? yearStart : monthFirst.addDays(-1);
            // The first of the next month minus one day. For 06, 2026-07-01 becomes 2026-06-30.
            const QDate monthLast = monthFirst.addMonths(1).addDays(-1);
            Connection db(DatabaseOf(m_small));
            int accounts = 0;
            for (const QByteArray &line : file.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split(';');
                // Only record-10 lines with at least 15 fields and a non-blank code are checked.
                // Other record types, and the empty piece after the final newline, are skipped.
                if (fields.size() < 15 || fields[0] != "10" || fields[1].trimmed().isEmpty())
                    continue;
                const QString code = QString::fromLatin1(fields[1]);
                // Each balance is a fresh query with the account code and the date range.
                // row.next() always finds the single row of the sub-select.
                auto balance = [&](const QDate &until) {
                    Cursor row = db.query(perAccount, {code, yearStart, until});
                    row.next();
                    // The decimal goes through SignedMoneyDigits so that it can be compared as
                    // text with the CSV field.
                    return SignedMoneyDigits(row[0].toDecimal());
                };
                // Field 12 must match the opening balance and field 13 the balance at the end of
                // the month.
                QCOMPARE(QString::fromLatin1(fields[12]), balance(openingEnd));
                QCOMPARE(QString::fromLatin1(fields[13]), balance(monthLast));
                ++accounts;
            }
            // More than three accounts must have been compared. Otherwise a CTB.CSV with almost no
            // record 10 would pass the loop.
            QVERIFY(accounts > 3);
        }
    }

    void checkShape()
    {
        Connection db(DatabaseOf(m_small));
        // This is the shared tail for the counts below: budgeted commitments (TPEM OR, GL, ES, AD)
        // on non-extra allocations dated in 2026. The trailing space lets further AND conditions
        // be appended.
        const QString budget = QStringLiteral(
            "FROM DESPES d JOIN DESDIS dd ON dd.FICHA = d.FICHA WHERE d.TPEM IN ('OR', 'GL', 'ES', 'AD') "
            "AND dd.EXTRA = 'N' AND EXTRACT(YEAR FROM d.DATAE) = 2026 ");
        const qint64 year = Scalar(db, QStringLiteral("SELECT COUNT(*) ") + budget);
        // The small scale must have between 3000 and 3600 budgeted commitments in the year.
        QVERIFY2(year >= 3000 && year <= 3600, qPrintable(QString::number(year)));
        const qint64 cityHall = Scalar(db, QStringLiteral("SELECT COUNT(*) ") + budget + QStringLiteral("AND dd.EMPRESA = 1"));
        // The city hall (EMPRESA 1) must hold between 60% and 80% of the year, exclusive. With
        // year 3300, cityHall must lie strictly between 1980 and 2640.
        QVERIFY2(cityHall > year * 6 / 10 && cityHall < year * 8 / 10, qPrintable(QString::number(cityHall)));
        for (int month = 1; month <= 12; ++month) {
            const qint64 n = Scalar(db, QStringLiteral("SELECT COUNT(*) ") + budget
                                            + QStringLiteral("AND dd.EMPRESA = 1 AND EXTRACT(MONTH FROM d.DATAE) = ?"),
                                    {month});
            // Each month must lie within half to double the even monthly share. With cityHall
            // 2400, the share is 200, so each month needs more than 100 and fewer than 400.
            QVERIFY2(n > cityHall / 12 / 2 && n < cityHall / 12 * 2,
                     qPrintable(QStringLiteral("mês %1: %2 de %3").arg(month).arg(n).arg(cityHall)));
        }
        // Liquidations must be more than 1.3 and fewer than 3 times the commitments. With year
        // 3300, that is strictly between 4290 and 9900.
        const qint64 liquidations = Scalar(db, QStringLiteral("SELECT COUNT(*) FROM DESLIQ WHERE VADEM > 0"));
        QVERIFY2(liquidations > year * 13 / 10 && liquidations < year * 3, qPrintable(QString::number(liquidations)));
        // Paid items must be more than 80% of the liquidations and never more than all of them.
        // For 5000 liquidations, that means 4001 to 5000.
        const qint64 paidItems = Scalar(db, QStringLiteral("SELECT COUNT(*) FROM DESSUB WHERE VADEM > 0 AND NUMLIQ IS NOT NULL"));
        QVERIFY2(paidItems > liquidations * 8 / 10 && paidItems <= liquidations, qPrintable(QString::number(paidItems)));
        // A few commitments with many liquidations.
        QVERIFY(Scalar(db, QStringLiteral("SELECT MAX(N) FROM (SELECT COUNT(*) AS N FROM DESLIQ GROUP BY PKEMP)")) >= 12);

        // Each pair is a label for the failure message plus a count that must be positive. A
        // missing kind of movement is reported under its label.
        const QList<QPair<QString, QString>> present = {
            {QStringLiteral("reforços"), QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE TPEM = 'RF' AND REFORCO = 'S'")},
            {QStringLiteral("anulações"), QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE TPEM = 'AN' AND VADEM < 0")},
            {QStringLiteral("devoluções"), QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE TPEM = 'DA' AND VAPAG < 0")},
            {QStringLiteral("extraorçamentários"), QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE TPEM = 'EX'")},
            {QStringLiteral("restos a pagar"), QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE DATAE < '2026-01-01'")},
            {QStringLiteral("liquidações anuladas"), QStringLiteral("SELECT COUNT(*) FROM DESLIQ WHERE VADEM < 0 AND NUMSUBA IS NOT NULL")},
            {QStringLiteral("pagamentos anulados"), QStringLiteral("SELECT COUNT(*) FROM ORDPAG WHERE VALOR < 0")},
            {QStringLiteral("ordens de dois empenhos"), QStringLiteral("SELECT COUNT(*) FROM (SELECT ORDPG FROM SUBORD GROUP BY ORDPG HAVING COUNT(*) > 1)")},
            {QStringLiteral("retenções recebidas"), QStringLiteral("SELECT COUNT(*) FROM RECEIT WHERE PKEMP IS NOT NULL")},
            {QStringLiteral("receitas orçamentárias"), QStringLiteral("SELECT COUNT(*) FROM RECEIT r JOIN RECDIS rd ON rd.FICHA = r.FICHA WHERE rd.EXTRA = 'N'")},
            {QStringLiteral("transferências"), QStringLiteral("SELECT COUNT(*) FROM TRANSFERENCIA")},
            {QStringLiteral("caixas"), QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE BALCO LIKE '3111%'")},
            {QStringLiteral("conta encerrada"), QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE DATA_ENCERRA IS NOT NULL")},
            {QStringLiteral("responsáveis"), QStringLiteral("SELECT COUNT(DISTINCT EMPRESA) FROM RESPONSAVEIS")},
        };
        for (const auto &[what, sql] : present)
            QVERIFY2(Scalar(db, sql) > 0, qPrintable(what));

        // Free texts as people type them.
        Cursor texts = db.query(QStringLiteral("SELECT PRODU FROM DESPES"));
        bool semicolon = false, lineBreak = false, accent = false;
        // Every PRODU text is scanned, so each of the three traits only needs to appear in some
        // commitment.
        while (texts.next()) {
            const QString t = texts[0].text();
            semicolon = semicolon || t.contains(u';');
            // Only the "\r\n" pair counts as a line break here; a lone '\n' does not.
            lineBreak = lineBreak || t.contains(QStringLiteral("\r\n"));
            // Only the capitals Ç and Ã count as accents; the lowercase forms are not looked for.
            accent = accent || t.contains(QStringLiteral("Ç")) || t.contains(QStringLiteral("Ã"));
        }
        QVERIFY(semicolon);
        QVERIFY(lineBreak);
        QVERIFY(accent);
    }

    void checkFileLines(const QHash<QString, ReportLine> &report, const QString &out)
    {
        // Every file of the run has its line with every figure.
        const QStringList keys = {QStringLiteral("rows_read"), QStringLiteral("lines"), QStringLiteral("statements"),
                                  QStringLiteral("run_ms"), QStringLiteral("bare_ms"), QStringLiteral("ratio")};
        // These are the ten files the monthly run must report. Each needs every one of the six
        // keys, even when its value is zero.
        for (const QString &file : {QStringLiteral("IDE.CSV"), QStringLiteral("ORGAO.CSV"), QStringLiteral("CTB.CSV"),
                                    QStringLiteral("CAIXA.CSV"), QStringLiteral("EMP.CSV"), QStringLiteral("ANL.CSV"),
                                    QStringLiteral("LQD.CSV"), QStringLiteral("ALQ.CSV"), QStringLiteral("OPS.CSV"),
                                    QStringLiteral("AOP.CSV")}) {
            // The whole output goes into the message, so a missing file can be seen beside the
            // lines that were printed.
            QVERIFY2(report.contains(file), qPrintable(file + QStringLiteral(" ausente:\n") + out));
            for (const QString &key : keys)
                QVERIFY2(report[file].fields.contains(key), qPrintable(file + u' ' + key));
        }
        // The main files read and write something.
        for (const QString &file : {QStringLiteral("IDE.CSV"), QStringLiteral("ORGAO.CSV"), QStringLiteral("CTB.CSV"),
                                    QStringLiteral("CAIXA.CSV"), QStringLiteral("EMP.CSV"), QStringLiteral("LQD.CSV"),
                                    QStringLiteral("OPS.CSV")}) {
            // ANL, ALQ and AOP are left out of this loop, so their figures may be zero. Only their
            // lines and keys are required.
            QVERIFY2(report[file].number(QStringLiteral("rows_read")) > 0, qPrintable(file));
            QVERIFY2(report[file].number(QStringLiteral("lines")) > 0, qPrintable(file));
            QVERIFY2(report[file].number(QStringLiteral("statements")) > 0, qPrintable(file));
        }
    }

    void checkAgainstDatabase(const QHash<QString, ReportLine> &report)
    {
        Connection db(DatabaseOf(m_small));
        // EMP: records 10 and 11 for every commitment of the month, read by the main statement.
        const qint64 commitments = Scalar(
            db, QStringLiteral("SELECT COUNT(*) FROM DESPES d JOIN DESDIS dd ON dd.FICHA = d.FICHA "
                               "WHERE d.TPEM IN ('OR', 'GL', 'ES', 'AD') AND dd.EXTRA = 'N' AND dd.EMPRESA = 1 "
                               "AND d.DATAE BETWEEN '2026-06-01' AND '2026-06-30'"));
        // The month must have commitments. Otherwise the lower bounds below would hold trivially.
        QVERIFY(commitments > 0);
        // Only a lower bound is checked: the main statement must have read at least every
        // commitment of the month.
        QVERIFY(report[QStringLiteral("EMP.CSV")].number(QStringLiteral("rows_read")) >= commitments);
        // Two records per commitment: 250 commitments require at least 500 lines.
        QVERIFY(report[QStringLiteral("EMP.CSV")].number(QStringLiteral("lines")) >= 2 * commitments);
        // LQD: records 10 and 11 for every liquidation of the month.
        const qint64 liquidations = Scalar(
            db, QStringLiteral("SELECT COUNT(*) FROM DESLIQ v JOIN DESPES d ON d.PKEMP = v.PKEMP "
                               "JOIN DESDIS dd ON dd.FICHA = d.FICHA WHERE v.VADEM > 0 AND dd.EXTRA = 'N' "
                               "AND dd.EMPRESA = 1 AND v.DATAE BETWEEN '2026-06-01' AND '2026-06-30'"));
        QVERIFY(liquidations > 0);
        // Two records per liquidation: 120 liquidations require at least 240 lines.
        QVERIFY(report[QStringLiteral("LQD.CSV")].number(QStringLiteral("lines")) >= 2 * liquidations);
    }

    // The summary adds the files up and gives the ratio and the peak memory.
    void checkSummary(const QHash<QString, ReportLine> &report, const QString &out)
    {
        QVERIFY2(report.contains(QStringLiteral("TOTAL")), qPrintable(out));
        const ReportLine &total = report[QStringLiteral("TOTAL")];
        qint64 rows = 0, lines = 0, statements = 0;
        // Every parsed line except TOTAL enters the sums, so any other non-'#' line in the output
        // counts as a file.
        for (const ReportLine &line : report) {
            if (line.name == QStringLiteral("TOTAL"))
                continue;
            rows += line.number(QStringLiteral("rows_read"));
            lines += line.number(QStringLiteral("lines"));
            statements += line.number(QStringLiteral("statements"));
        }
        QCOMPARE(total.number(QStringLiteral("rows_read")), rows);
        QCOMPARE(total.number(QStringLiteral("lines")), lines);
        QCOMPARE(total.number(QStringLiteral("statements")), statements);
        bool ok = false;
        QVERIFY(total.fields.value(QStringLiteral("ratio")).toDouble(&ok) > 0 && ok);
        // peak_mb is checked only on the TOTAL line. The per-file checks do not list it.
        QVERIFY(total.fields.value(QStringLiteral("peak_mb")).toDouble(&ok) > 0 && ok);
        QVERIFY(total.fields.value(QStringLiteral("run_ms")).toDouble(&ok) > 0 && ok);
    }
};

QTEST_GUILESS_MAIN(BenchTest)
#include "test_bench.moc"
