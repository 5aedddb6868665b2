#pragma once

#include <QApplication>

namespace sicom {

// The application object. A failure that escapes an event handler abandons
// that event and is shown as a message, rather than ending the program.
class SicomApplication : public QApplication {
    Q_OBJECT
public:
    SicomApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace sicom
