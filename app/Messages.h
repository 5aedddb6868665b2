#pragma once

#include "data/Configuration.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace sicom {

// Everything the program asks of the person in front of it or of the desktop:
// message boxes, yes/no questions, the folder chooser, the print preview and
// opening a web address. Windows go through Messages::current() so that tests
// can put an automatic answerer in place of the real dialogs.
class Messages {
public:
    virtual ~Messages() = default;

    // A modal message box with the message's text, caption and icon.
    virtual void show(QWidget *parent, const UserMessage &message);
    // A yes/no question; true for "Sim".
    virtual bool ask(QWidget *parent, const UserMessage &question);
    // A folder chooser; empty when the user cancels.
    virtual QString chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder);
    // A print preview whose pages `paint` draws on the printer it is given.
    virtual void preview(QWidget *parent, const QString &caption, const std::function<void(QPrinter &)> &paint);
    // Opens a web address in the default browser; false when that failed.
    virtual bool openAddress(const QString &address);

    // The service in use (the real dialogs unless a test replaced them).
    static Messages &current();
    // Replaces the service; nullptr puts the real dialogs back. The caller
    // keeps ownership and must reset it before the object goes away.
    static void replace(Messages *service);
};

// An unexpected failure of the current operation: its text, caption "Erro".
void ShowFailure(QWidget *parent, const std::exception &failure);
void ShowFailure(QWidget *parent, const QString &text);

// Answers every dialog at once and records what was asked: for tests.
class AutomaticMessages : public Messages {
public:
    AutomaticMessages() { replace(this); }
    ~AutomaticMessages() override { replace(nullptr); }
    AutomaticMessages(const AutomaticMessages &) = delete;
    AutomaticMessages &operator=(const AutomaticMessages &) = delete;

    void show(QWidget *parent, const UserMessage &message) override;
    bool ask(QWidget *parent, const UserMessage &question) override;
    QString chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder) override;
    void preview(QWidget *parent, const QString &caption, const std::function<void(QPrinter &)> &paint) override;
    bool openAddress(const QString &address) override;

    // What the answerer gives.
    bool answer = true;
    QString folderToChoose;
    // Where a preview's pages are written as a PDF (nothing is painted when empty).
    QString previewPdfPath;

    // What was asked, in order.
    QList<UserMessage> shown;
    QList<UserMessage> asked;
    int folderChoices = 0;
    QStringList previews;
    QStringList openedAddresses;

    QStringList shownTexts() const;
    void clear();
};

} // namespace sicom
