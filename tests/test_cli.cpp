// sicomgen as a user runs it: the demo, a generation, and bad input that must
// end with a clear message, a non-zero exit and nothing written.
#include "support/Sicomgen.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

using Result = sicom::test::SicomgenResult;
using sicom::test::Sicomgen;

void WriteFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class CliTest : public QObject {
    Q_OBJECT

    QString m_folder;

private slots:
    void initTestCase()
    {
        m_folder = sicom::test::WorkFolder(QStringLiteral("cli"));
        const Result demo = Sicomgen({QStringLiteral("demo"), m_folder + QStringLiteral("/demo")});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
        QVERIFY(demo.out.contains(QStringLiteral("Entidade 1 (tipo 1)")));
    }

    void demoIsNotOverwrittenWithoutBeingAsked()
    {
        const Result again = Sicomgen({QStringLiteral("demo"), m_folder + QStringLiteral("/demo")});
        QCOMPARE(again.exitCode, 2);
        QVERIFY2(again.err.contains(QStringLiteral("Já existe uma instalação")), qPrintable(again.err));
    }

    void monthlyGenerationOfTheDemo()
    {
        const QString out = m_folder + QStringLiteral("/saida/");
        const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini"),
                                     QStringLiteral("--type"), QStringLiteral("monthly"), QStringLiteral("--month"),
                                     QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("1"),
                                     QStringLiteral("--municipality"), QStringLiteral("1338"), QStringLiteral("--out"), out});
        // 0: no problem found; 1: files written and the log lists problems.
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err + run.out));
        QVERIFY(run.out.contains(run.exitCode == 0 ? QStringLiteral("Arquivos Gerados com Sucesso!")
                                                   : QStringLiteral("Existem Arquivos Gerados com Erro!")));
        QVERIFY(run.out.contains(QStringLiteral("IDE.CSV")));
        QVERIFY(QFile::exists(out + QStringLiteral("ACOMP_MENS/AM_01338_01_01_2026.ZIP")));
        // The remembered choices let the next run go without options.
        const Result again = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini")});
        QCOMPARE(again.exitCode, run.exitCode);
        QVERIFY(again.out.contains(QStringLiteral("01 - Janeiro")));
        const Result pdf = Sicomgen({QStringLiteral("log-report"), m_folder + QStringLiteral("/log.pdf"), QStringLiteral("--ini"),
                                     m_folder + QStringLiteral("/demo/qoma.ini")});
        QVERIFY2(pdf.exitCode == 0, qPrintable(pdf.err));
        QVERIFY(QFile::exists(m_folder + QStringLiteral("/log.pdf")));
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing qoma.ini") << "absent.ini" << QByteArray() << "absent.ini";
        QTest::newRow("year not a number") << "year.ini" << QByteArray("[QOMA]\r\nAno=20x6\r\nCaminho_Base_Dados=/tmp/nao/\r\n")
                                           << "QOMA20x6.FDB";
        QTest::newRow("database absent") << "nodb.ini" << QByteArray("[QOMA]\r\nAno=2031\r\nCaminho_Base_Dados=/tmp/nao-existe/\r\n")
                                         << "QOMA2031.FDB";
        QTest::newRow("binary garbage") << "garbage.ini" << QByteArray("\x00\x01\x02\x03garbage", 11) << "garbage.ini";
    }
    void badInput()
    {
        QFETCH(QString, ini);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString path = m_folder + u'/' + ini;
        if (!content.isEmpty())
            WriteFile(path, content);
        const QString out = m_folder + QStringLiteral("/bad-") + ini + u'/';
        const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), path, QStringLiteral("--month"),
                                     QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("1"),
                                     QStringLiteral("--municipality"), QStringLiteral("1338"), QStringLiteral("--out"), out});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(QDir(out + QStringLiteral("ACOMP_MENS")).isEmpty());
    }

    void helpAndBadMunicipality()
    {
        const Result help = Sicomgen({QStringLiteral("generate"), QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const QString &option : {QStringLiteral("--type"), QStringLiteral("--entity"), QStringLiteral("--municipality"),
                                      QStringLiteral("--out"), QStringLiteral("--month"), QStringLiteral("--files"),
                                      QStringLiteral("--no-zip"), QStringLiteral("--lrf"), QStringLiteral("--no-licitacao")})
            QVERIFY2(help.out.contains(option), qPrintable(option));
        const Result bad = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini"),
                                     QStringLiteral("--municipality"), QStringLiteral("abc")});
        QCOMPARE(bad.exitCode, 2);
        QVERIFY(bad.err.contains(QStringLiteral("Código de município inválido")));
    }

    void unwritableOutputFolder()
    {
        const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini"),
                                     QStringLiteral("--month"), QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("1"),
                                     QStringLiteral("--out"), QStringLiteral("/proc/nao-pode/")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("Local onde o Arquivo será gerado Inexistente!")), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "test_cli.moc"
