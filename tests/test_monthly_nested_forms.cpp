// The detail records that RSP, EXT and CVC attach from one read of the month
// are those the straightforward form gives, one statement per parent row, on
// the small synthetic municipality.
#include "support/Expect.h"
#include "support/Sicomgen.h"
#include "support/TestDatabase.h"

#include "data/Database.h"
#include "data/Helpers.h"
#include "data/Windows1252.h"

#include <QSet>

#include <QFile>
#include <QtTest>

#include <algorithm>

using namespace sicom;

namespace {

using Result = test::SicomgenResult;

// January (RSP lists every commitment), March (carried-over movements) and June.
const QStringList kMonths = {QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("06")};

// Takes the list by value and returns it sorted, so a comparison can ignore the order in which
// rows were written or queried.
QStringList Sorted(QStringList lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The file's lines, split into fields (the closing ";" dropped).
QList<QStringList> Records(const QString &path)
{
    // A file that cannot be opened yields no records, so the checks that count parents fail
    // instead of reading stale output.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> records;
    // Trimming each line also removes a carriage return left by CRLF line ends, and blank lines
    // are skipped.
    for (QByteArray line : file.readAll().split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Every record ends with ";", so splitting "10;01;A;" gives ["10", "01", "A", ""], and
        // dropping the last piece leaves the three real fields.
        QStringList fields = FromWindows1252(line).split(u';');
        fields.removeLast();
        // An empty field is written as a space.
        for (QString &field : fields) {
            if (field == QStringLiteral(" "))
                field.clear();
        }
        records.append(fields);
    }
    return records;
}

// The month's bounds as the straightforward statements compare them.
struct Month {
    // The month is the half-open range [first, next): first is day 1 of the month, next is day 1
    // of the following month.
    QDate first;
    QDate next;
};

// One record 10 with the records that follow it up to the next one.
struct Parent {
    QStringList record;
    QList<QStringList> children;
};

// Each record 10 opens a new parent and the records after it go to that parent until the next 10;
// records before the first 10 are dropped.
QList<Parent> Parents(const QList<QStringList> &records)
{
    QList<Parent> parents;
    for (const QStringList &r : records) {
        if (r.first() == QStringLiteral("10"))
            parents.append({r, {}});
        else if (!parents.isEmpty())
            parents.last().children.append(r);
    }
    return parents;
}

// The fields are joined back with ";" but without the closing one, and blank fields are already
// empty, so the expected lines must be built the same way.
QStringList Joined(const QList<QStringList> &records, const QString &type)
{
    QStringList lines;
    for (const QStringList &r : records) {
        if (r.first() == type)
            lines << r.join(u';');
    }
    return lines;
}

} // namespace

class MonthlyNestedFormsTest : public QObject {
    Q_OBJECT

    QString m_folder;
    // Folder of the synthetic installation built in initTestCase; it holds qoma.ini and the
    // database.
    QString m_small;

    // Runs the generator for entity 1, municipality 1338, in monthly mode, without zipping, into a
    // folder per month, with the same time limit as the build.
    Result generate(const QString &month, const QString &files)
    {
        return test::Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_small + QStringLiteral("/qoma.ini"),
                               QStringLiteral("--type"), QStringLiteral("monthly"), QStringLiteral("--month"), month,
                               QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--municipality"),
                               QStringLiteral("1338"), QStringLiteral("--files"), files, QStringLiteral("--no-zip"),
                               QStringLiteral("--out"), outOf(month)},
                              300000);
    }
    // The trailing slash lets fileOf append the subfolder directly.
    QString outOf(const QString &month) const { return m_folder + QStringLiteral("/out-") + month + u'/'; }
    QString fileOf(const QString &month, const QString &code) const
    {
        return outOf(month) + QStringLiteral("ACOMP_MENS/") + code + QStringLiteral(".CSV");
    }
    ConnectionSettings database() const
    {
        ConnectionSettings settings;
        settings.database = m_small + QStringLiteral("/ARQ2026/QOMA2026.FDB");
        return settings;
    }
    // The year is fixed at 2026: "03" gives 2026-03-01 and 2026-04-01, and addMonths carries "12"
    // into 2027-01-01.
    static Month MonthOf(const QString &month)
    {
        const QDate first(2026, month.toInt(), 1);
        return {first, first.addMonths(1)};
    }

private slots:
    // The seed 7 makes the small installation the same on every run. All three months are
    // generated here, once, so each test only reads files and queries the database.
    void initTestCase()
    {
        m_folder = test::WorkFolder(QStringLiteral("monthly-nested-forms"));
        m_small = m_folder + QStringLiteral("/small");
        const Result built = test::Sicomgen({QStringLiteral("bench-build"), m_small, QStringLiteral("--scale"),
                                             QStringLiteral("small"), QStringLiteral("--seed"), QStringLiteral("7")},
                                            300000);
        QVERIFY2(built.exitCode == 0, qPrintable(built.err + built.out));
        for (const QString &month : kMonths) {
            const Result run = generate(month, QStringLiteral("RSP,EXT,CVC"));
            // Exit code 1 is accepted as well as 0; any other code fails the setup.
            QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err + run.out));
        }
    }

    // Each row runs vehicles once for one of the three months.
    void vehicles_data()
    {
        QTest::addColumn<QString>("month");
        for (const QString &month : kMonths)
            QTest::newRow(qPrintable(month)) << month;
    }

    // Per vehicle: its requisition groups, its trips and its write-off.
    void vehicles()
    {
        QFETCH(QString, month);
        const QList<Parent> vehicles = Parents(Records(fileOf(month, QStringLiteral("CVC"))));
        // Guards against a vacuous pass: if the CVC file had few or no vehicles, the loop below
        // would compare almost nothing.
        QVERIFY(vehicles.size() > 10);
        const Month m = MonthOf(month);
        Connection db(database());
        int requisitions = 0, trips = 0;
        for (const Parent &v : vehicles) {
            // Fields 1 to 3 of the vehicle's record 10 are copied into every expected child
            // record.
            const QString organ = v.record[1], unit = v.record[2], plate = v.record[3];
            QStringList expected20;
            // Columns: 0 plate, 1 organ and unit joined by "0", 2 requisition commitment, 3
            // commitment date, 4 "02" for an hour meter else "01", 5 fuel code, 6 description, 7
            // constant "1", 8 initial km, 9 and 10 summed quantity and value, 11 and 12 lowest and
            // highest km. Grouping by the first nine gives one record 20 per distinct combination.
            Cursor r = db.query(QStringLiteral(
                "SELECT V.PLACA, DD.ORGAO || '0' || DD.UNIDADE, R.NEMPG_REQUI, DP.DATAE, "
                "       CASE WHEN V.HORIMETRO = 'S' THEN '02' ELSE '01' END, "
                "       CASE WHEN CE.TIPOPRO IN ('P', 'E') THEN '08' WHEN CE.TIPOPRO = 'C' AND CE.TIPOCOMB = 'A' THEN '01' "
                "            WHEN CE.TIPOPRO = 'C' AND CE.TIPOCOMB = 'G' THEN '02' WHEN CE.TIPOPRO = 'C' AND CE.TIPOCOMB = 'D' THEN '04' "
                "            WHEN CE.TIPOPRO = 'L' THEN '06' WHEN CE.TIPOPRO = 'S' THEN '09' ELSE '99' END, "
                "       CE.DISC1, '1', V.KMINICIAL, SUM(I.QUAN2), SUM(I.VATO2), MIN(I.KM), MAX(I.KM) "
                "FROM REQUI R JOIN ICADREQ I ON I.REQUI = R.REQUI JOIN CADEST CE ON CE.CADPRO = I.CADPRO "
                "LEFT JOIN VEICULO V ON V.PLACA = I.PLACA LEFT JOIN DESPES DP ON R.PKEMP_REQUI = DP.PKEMP "
                "LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA LEFT JOIN CENTROCUSTO CC ON CC.CODCCUSTO = I.CODCCUSTO "
                "WHERE EXTRACT(YEAR FROM R.DTPAG) = 2026 AND EXTRACT(MONTH FROM R.DTPAG) = ? AND CC.EMPRESA = 1 "
                "  AND V.PLACA = ? "
                "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9"),
                                {month.toInt(), plate});
            while (r.next()) {
                // In January the initial reading is the vehicle's stored initial km; in other
                // months it is the lowest km among the month's items.
                const QString initial = month == QStringLiteral("01") ? r[8].text() : r[11].text();
                // The quantity keeps its decimals with a comma, so 12.5 becomes "12,5"; the value
                // goes through MoneyDigits and the description is cut to 50 characters.
                expected20 << QStringList{QStringLiteral("20"), organ, unit, r[0].text(), QStringLiteral("2"), r[1].text(),
                                          r[2].text(), DateDigits(r[3].toDate()), r[4].text(), OnlyDigits(initial),
                                          OnlyDigits(r[12].text()), r[5].text(),
                                          ReplaceChar(r[9].toDecimal().toString(), u'.', u','),
                                          MoneyDigits(r[10].toDecimal()), FreeText(r[6].text(), 50), r[7].text()}
                                  .join(u';');
            }
            QStringList expected30;
            // A trip counts when its exit or its entry falls in the month, and a row matching both
            // is still returned once.
            Cursor t = db.query(QStringLiteral("SELECT P.ESCOLA, P.LOCAL FROM PORTARIA P WHERE P.PLACA = ? "
                                               "AND ((P.SAIDA >= ? AND P.SAIDA < ?) OR (P.ENTRADA >= ? AND P.ENTRADA < ?))"),
                                {plate, m.first, m.next, m.first, m.next});
            while (t.next())
                expected30 << QStringList{QStringLiteral("30"), organ, unit, plate, FreeText(t[0].text(), 60),
                                          FreeText(t[1].text(), 60), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("07")}
                                  .join(u';');
            QStringList expected40;
            // Only the organ, unit and plate of each write-off are compared, so the expected line
            // is just those four fields and the closing ";".
            Cursor w = db.query(QStringLiteral("SELECT V.TPBAIXA, V.NOTAEXPBAIXA FROM VEICULO V WHERE V.BAIXADO = 'S' "
                                               "AND V.DTBAIXA >= ? AND V.DTBAIXA < ? AND V.PLACA = ?"),
                                {m.first, m.next, plate});
            while (w.next())
                expected40 << QStringLiteral("40;%1;%2;%3;").arg(organ, unit, plate);
            // Records 20 and 30 are compared as sorted sets, so their order within a vehicle is
            // free.
            QCOMPARE(Sorted(Joined(v.children, QStringLiteral("20"))), Sorted(expected20));
            QCOMPARE(Sorted(Joined(v.children, QStringLiteral("30"))), Sorted(expected30));
            QStringList written40;
            // Each written record 40 is cut to its first four fields plus ";" to match the
            // expected form, and its order is kept.
            for (const QStringList &r40 : v.children) {
                if (r40.first() == QStringLiteral("40"))
                    written40 << r40.mid(0, 4).join(u';') + u';';
            }
            QCOMPARE(written40, expected40);
            // The totals over all vehicles show that the data exercised records 20 and 30 at all.
            requisitions += expected20.size();
            trips += expected30.size();
        }
        QVERIFY(requisitions > 10);
        QVERIFY(trips > 10);
    }

    // Per expenditure item: the orders that paid its commitments of the month,
    // each with its bank documents.
    void extraBudgetary()
    {
        // One connection serves all three months.
        Connection db(database());
        int orders = 0;
        for (const QString &month : kMonths) {
            checkExtraBudgetary(db, month, orders);
            // A failed QCOMPARE inside the helper only leaves the helper, so the loop checks here
            // and stops at the first failing month.
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(orders > 5);
    }

    // The movements of the month, commitment by commitment in the file's order.
    void carriedOver()
    {
        Connection db(database());
        int movements = 0;
        for (const QString &month : kMonths) {
            checkCarriedOver(db, month, movements);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(movements > 1);
    }

private:
    // Only records 10 whose field 4 is "2" are checked, and each fiche in field 1 only once, even
    // if the file lists it again.
    void checkExtraBudgetary(Connection &db, const QString &month, int &orders)
    {
        const Month m = MonthOf(month);
        QSet<QString> seen;
        for (const Parent &item : Parents(Records(fileOf(month, QStringLiteral("EXT"))))) {
            if (item.record[4] != QStringLiteral("2") || seen.contains(item.record[1]))
                continue;
            seen.insert(item.record[1]);
            QStringList expected;
            // Orders come out in ORDPG order, one each thanks to DISTINCT, because a left-joined
            // order could repeat once per sub-commitment.
            Cursor o = db.query(QStringLiteral(
                                    "SELECT DISTINCT A.ORDPG, A.ORDPGSEQ, A.VALOR FROM ORDPAG A "
                                    "LEFT JOIN SUBORD B ON B.ORDPG = A.ORDPG "
                                    "LEFT JOIN DESSUB C ON C.PKEMP = B.PKEMP AND C.NUMSUB = B.NUMSUB "
                                    "LEFT JOIN DESPES D ON D.PKEMP = C.PKEMP LEFT JOIN DESDIS DD ON DD.FICHA = D.FICHA "
                                    "WHERE D.FICHA = ? AND DD.EXTRA = 'S' AND DD.EMPRESA = 1 AND D.DATAE >= ? AND D.DATAE < ? "
                                    "ORDER BY 1"),
                                {item.record[1].toInt(), m.first, m.next});
            while (o.next()) {
                expected << QStringLiteral("12 %1 %2 %3").arg(o[1].text(), o[0].text(), MoneyDigits(o[2].toDecimal()));
                // The bank documents are looked up by order number alone, with no month filter.
                Cursor d = db.query(QStringLiteral("SELECT H.VALOR, H.DTLAN FROM RATEIO_PAGAMENTO H WHERE H.ORDPG = ?"), {o[0]});
                QStringList documents;
                while (d.next())
                    documents << QStringLiteral("13 %1 %2 %3")
                                     .arg(o[1].text(), MoneyDigits(d[0].toDecimal()), DateDigits(d[1].toDate()));
                // Within an order the documents are compared as a sorted set, while the orders
                // themselves must follow the query's order.
                expected << Sorted(documents);
                ++orders;
            }
            QStringList written;
            QStringList documents;
            // Documents are gathered between records 12 and flushed, sorted, before the next 12
            // and after the loop. Flushing an empty list before the first 12 adds nothing.
            for (const QStringList &r : item.children) {
                if (r.first() == QStringLiteral("12")) {
                    written << Sorted(documents);
                    documents.clear();
                    // Fields 2, 3 and 8 of record 12 hold the sequence, the order and the value,
                    // in the same layout as the expected line.
                    written << QStringLiteral("12 %1 %2 %3").arg(r[2], r[3], r[8]);
                } else if (r.first() == QStringLiteral("13")) {
                    documents << QStringLiteral("13 %1 %2 %3").arg(r[1], r[10], r[9]);
                }
            }
            written << Sorted(documents);
            QCOMPARE(written, expected);
        }
    }

    // Movements must appear commitment by commitment, in the order of the commitment query, and
    // within one commitment by PKEMP.
    void checkCarriedOver(Connection &db, const QString &month, int &movements)
    {
        const Month m = MonthOf(month);
        const bool january = month == QStringLiteral("01");
        // In January a movement is chosen by month number alone, so its query takes one parameter;
        // other months use the half-open range and take three.
        const QString movementsOf =
            QStringLiteral("SELECT D.PKEMP FROM DESPES D LEFT JOIN DESDIS DD ON DD.FICHA = D.FICHA "
                           "WHERE D.PKEMPA = ? AND D.VADEM < 0 AND DD.BALCO LIKE '3211%' AND ")
            + (january ? QStringLiteral("EXTRACT(MONTH FROM D.DATAE) = 1") : QStringLiteral("D.DATAE >= ? AND D.DATAE < ?"))
            + QStringLiteral(" ORDER BY 1");
        QStringList commitments, expected;
        // Root commitments are those with no parent in PKEMPA and a positive value, in
        // carried-over accounts of entity 1. They are ordered by previous program, TCE source code
        // and PKEMP.
        Cursor c = db.query(QStringLiteral(
            "SELECT D.PKEMP FROM DESPES D LEFT JOIN DESDIS DD ON DD.FICHA = D.FICHA "
            "LEFT JOIN FONCODIGO FC ON FC.FONCODIGO = D.FRC "
            "WHERE DD.BALCO LIKE '3211%' AND DD.EMPRESA = 1 AND D.PKEMPA IS NULL AND D.VADEM > 0 "
            "ORDER BY D.CFPRO_ANT, FC.FONCODIGOTCE, D.PKEMP"));
        while (c.next()) {
            commitments << c[0].text();
            Cursor moves = db.query(movementsOf, january ? Params{c[0]} : Params{c[0], m.first, m.next});
            while (moves.next())
                expected << moves[0].text();
        }
        QStringList written, writtenCommitments;
        // Records 10 and 20 carry their key in field 1.
        for (const QStringList &r : Records(fileOf(month, QStringLiteral("RSP")))) {
            if (r.first() == QStringLiteral("20"))
                written << r[1];
            else if (r.first() == QStringLiteral("10"))
                writtenCommitments << r[1];
        }
        QCOMPARE(written, expected);
        // The list of commitments is compared only in January, the month in which RSP lists every
        // commitment.
        if (january)
            QCOMPARE(writtenCommitments, commitments);
        movements += int(expected.size());
    }
};

QTEST_GUILESS_MAIN(MonthlyNestedFormsTest)
#include "test_monthly_nested_forms.moc"
