#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("SICOM - Gerador de Arquivos  -  Versão: " SICOM_VERSION));
    window.showMaximized();
    return app.exec();
}
