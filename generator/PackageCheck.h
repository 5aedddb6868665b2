#pragma once

#include "generator/CourtLayout.h"
#include "generator/FileCatalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace sicom {

// One thing the court would refuse in a delivery: where it lies and why.
struct CheckFinding {
    QString file;   // "EMP.CSV"
    int line = 0;   // 1-based; 0 for the file as a whole
    int field = 0;  // 1-based; 0 for the line as a whole
    QString text;   // in Portuguese, like the validation log

    // "EMP.CSV, linha 3, campo 15: DATA ..."
    QString describe() const;
};

// One court file of a delivery, as its bytes.
struct DeliveryFile {
    QString name;
    QByteArray bytes;
    qint64 size = 0;       // its size on disk or in the package
    bool tooLarge = false; // not read: larger than any court file can be
};

// A package or a folder that cannot be read at all (exit status 2).
class DeliveryReadError : public std::runtime_error {
public:
    explicit DeliveryReadError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Files larger than this are reported, not read (a court file of the largest
// municipality is a few tens of megabytes).
constexpr qint64 kLargestCourtFile = qint64(256) * 1024 * 1024;
// Nor is a package read past this many bytes in all (a package of many large
// entries would otherwise take all memory): the entries after it are reported.
constexpr qint64 kLargestDelivery = qint64(1024) * 1024 * 1024;

// The *.CSV files of a package (a ZIP file) or of a folder (not its subfolders);
// other entries of a package come with empty bytes so that they can be named.
QList<DeliveryFile> ReadDelivery(const QString &path);
// The entries of a package held in memory.
QList<DeliveryFile> ReadPackageBytes(const QByteArray &zipBytes);
QList<DeliveryFile> ReadDeliveryFiles(const QStringList &paths);

// The document type a package or folder name tells ("AM_…", "INSTR_PLAN"…).
std::optional<DocumentType> DocumentTypeOfName(const QString &path);
// The document type whose layout knows most of the files.
DocumentType LikelyDocumentType(const QList<DeliveryFile> &files, const CourtLayout &layout = CourtLayout::Builtin());

// Checks every file as the court would: Windows-1252 text, CR LF line ends,
// a closing separator, blanks for empty fields, fields per record type, dates,
// amounts, duplicate lines, the organ code, year and month of the
// identification file, detail records after their parent and the sums of
// detail amounts.
QList<CheckFinding> CheckDelivery(DocumentType document, const QList<DeliveryFile> &files,
                                  const CourtLayout &layout = CourtLayout::Builtin());

// The organ, year and month the identification file among `files` declares.
DeliveryFacts FactsOfIdentification(DocumentType document, const QList<DeliveryFile> &files,
                                    const CourtLayout &layout = CourtLayout::Builtin());

enum class CheckScope {
    Everything,
    // The writer has held each record against its layout already: only what
    // spans lines and files (encoding, line ends, repeats, parents, sums).
    AcrossRecords,
};

// One file of a delivery checked, its findings appended: a delivery can be
// checked a file at a time instead of held in memory whole.
void CheckDeliveryFile(DocumentType document, const DeliveryFile &file, const DeliveryFacts &facts,
                       QList<CheckFinding> &findings, CheckScope scope = CheckScope::Everything,
                       const CourtLayout &layout = CourtLayout::Builtin());

} // namespace sicom
