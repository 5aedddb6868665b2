/*
 * Sends every event through QApplication::notify; an exception escaping a handler is shown over
 * the active window, and the event is reported as not handled.
 */
#include "app/Application.h"

#include "app/Messages.h"

namespace sicom {

SicomApplication::SicomApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool SicomApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        ShowFailure(activeWindow(), failure);
    } catch (...) {
        ShowFailure(activeWindow(), QStringLiteral("Erro inesperado."));
    }
    return false;
}

} // namespace sicom
