/*
 * Entry point of the desktop program. It blocks stop signals, creates the application, reads the
 * command line, loads the configuration into a DataModule, and builds the main window with a
 * QuitOnSignal handler. It then turns the capture options into CaptureOptions and schedules them
 * before the window is shown and the event loop starts. The DataModule is declared before the
 * window, which holds it by reference, so it is destroyed after the window.
 */
#include "app/Application.h"
#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "app/QuitOnSignal.h"
#include "app/ScreenCapture.h"
#include "data/Configuration.h"
#include "data/StopSignals.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QScreen>

using namespace sicom;

int main(int argc, char *argv[])
{
    BlockStopSignals(); // before any thread starts: see QuitOnSignal
    SicomApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sicom-desktop"));
    QApplication::setApplicationVersion(QStringLiteral(SICOM_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gerador de arquivos SICOM (TCE-MG)"));
    parser.addHelpOption();
    parser.addVersionOption();
    // Each option taking a value names it in its help text, here ARQUIVO.
    const QCommandLineOption ini(QStringLiteral("ini"),
                                 QStringLiteral("Arquivo de configuração (padrão: qoma.ini na pasta do programa)."),
                                 QStringLiteral("ARQUIVO"));
    const QCommandLineOption capture(QStringLiteral("captura"),
                                     QStringLiteral("Grava uma imagem da tela em ARQUIVO (PNG) e encerra."),
                                     QStringLiteral("ARQUIVO"));
    // The default value makes value() return "3000" when the option is absent.
    const QCommandLineOption delay(QStringLiteral("captura-apos"),
                                   QStringLiteral("Milissegundos até a captura (padrão 3000)."), QStringLiteral("MS"),
                                   QStringLiteral("3000"));
    const QCommandLineOption openGenerator(QStringLiteral("abrir-gerador"),
                                           QStringLiteral("Abre o Gerador CSV ao iniciar."));
    const QCommandLineOption confirm(QStringLiteral("confirmar"),
                                     QStringLiteral("Com --abrir-gerador: pressiona \"Confirmar\" ao abrir."));
    const QCommandLineOption sql(QStringLiteral("mostrar-sql"),
                                 QStringLiteral("Com --abrir-gerador: mostra a aba \"SQL do Arquivo\"."));
    // A default of -1 means no tab is switched, as the capture code only acts on tab >= 0.
    const QCommandLineOption tab(QStringLiteral("aba"),
                                 QStringLiteral("Com --abrir-gerador ou --abrir-cadastro: a aba mostrada na captura."),
                                 QStringLiteral("N"), QStringLiteral("-1"));
    const QCommandLineOption answer(QStringLiteral("responder"),
                                    QStringLiteral("Responde as mensagens sem esperar (e as escreve na saída de erros)."));
    const QCommandLineOption openRegister(QStringLiteral("abrir-cadastro"),
                                          QStringLiteral("Abre um cadastro ao iniciar: entidades, responsaveis, receitas, elemento, "
                                                         "importar, unidade, fonte ou extras."),
                                          QStringLiteral("CADASTRO"));
    // All options must be registered before process(), which handles --help and --version and
    // stops the program on an unknown option.
    for (const QCommandLineOption &option : {ini, capture, delay, openGenerator, confirm, sql, tab, answer, openRegister})
        parser.addOption(option);
    parser.process(app);

    // A relative path is resolved against the current directory at start, e.g. "conf/qoma.ini" run
    // from /home/x gives "/home/x/conf/qoma.ini".
    const QString iniPath = parser.isSet(ini) ? QFileInfo(parser.value(ini)).absoluteFilePath()
                                              : SuiteConfiguration::DefaultIniPath();
    DataModule dm{SuiteConfiguration(iniPath)};
    // The window takes dm by reference.
    MainWindow window(dm);
    new QuitOnSignal(window);

    CaptureOptions options;
    options.file = parser.value(capture);
    // A value that is not a number gives 0, so the capture fires at the first turn of the event
    // loop.
    options.delayMs = parser.value(delay).toInt();
    options.openGenerator = parser.isSet(openGenerator);
    options.confirm = parser.isSet(confirm);
    options.showSqlTab = parser.isSet(sql);
    // A non-number such as "abc" gives 0, which selects the first tab rather than leaving tabs
    // alone.
    options.tab = parser.value(tab).toInt();
    options.answerDialogs = parser.isSet(answer);
    options.openRegister = parser.value(openRegister);
    // Scheduled before the window is shown and the loop runs, so the startFinished connections are
    // in place before any emission.
    ScheduleCapture(window, options);

    // Without a window manager "maximised" means nothing: take the screen's size first.
    if (const QScreen *screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    // When a capture runs, it ends the loop with exit code 0.
    return app.exec();
}
