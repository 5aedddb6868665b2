#pragma once

#include "generator/FileCatalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace sicom {

// What one field of a court record holds. Every kind but a literal and fixed
// spaces may also be sent blank (a single space).
struct FieldLayout {
    enum class Kind {
        Literal,    // exactly `literal` (the record type, a fixed "MG")
        Spaces,     // exactly `length` spaces
        Digits,     // digits: exactly `length` of them, up to `maxLength`, or any number
        Organ,      // the organ code of the delivery: digits equal to the identification's
        Amount,     // an amount in cents: digits, a leading '-' only where the sign is kept
        Date,       // DDMMYYYY, a date that exists
        MonthDate,  // a date in the reference month
        Text,       // free text: no separator, no line break, up to `maxLength`
        Code,       // a code that may hold letters, up to `maxLength`
        Year,       // the reference year of the delivery (identification)
        Month,      // the reference month of the delivery (identification)
    };
    Kind kind = Kind::Code;
    int length = -1;     // exact length (Digits, Spaces)
    int maxLength = -1;  // longest allowed (Digits, Text, Code)
    QString literal;
};

struct RecordLayout {
    QString type; // the first field's value, "*" for a file whose lines carry no type
    QList<FieldLayout> fields;
};

// A detail record that must follow its parent record in the same file.
struct ParentRule {
    QString child;
    QString parent;
};

// The amounts of the child records that follow one parent add up to the parent's amount.
struct SumRule {
    QString parentType;
    int parentField = 0; // 0-based
    QString childType;
    int childField = 0;
};

struct FileLayout {
    DocumentType document = DocumentType::Monthly;
    QString fileCode; // "EMP"
    QString listCode; // "5.20"
    QList<RecordLayout> records;
    QList<ParentRule> parents;
    QList<SumRule> sums;
    QStringList repeatable; // record types whose identical lines are distinct records (no date tells them apart)

    // The layout of a line by its first field (or the type-less layout).
    const RecordLayout *recordFor(const QStringList &fields) const;
};

class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The court's layout of every file of the three document types, read from
// a table (resources/layout/court-layout.txt) instead of being spread over
// the generators. It is what the writer and the package checker hold
// records against.
class CourtLayout {
public:
    // The table built into the program.
    static const CourtLayout &Builtin();
    // Raises LayoutError naming the line of a table that cannot be read.
    static CourtLayout Parse(const QByteArray &text);

    const FileLayout *file(DocumentType document, const QString &fileCode) const;
    QList<const FileLayout *> filesOf(DocumentType document) const;

private:
    QList<FileLayout> m_files;
};

// One fault of a record against its layout.
struct FieldFault {
    int field = 0;   // 1-based; 0 for the record as a whole
    QString text;    // in Portuguese, like the validation log
};

// The delivery's identification values the record checks compare with
// (empty: not known, not compared).
struct DeliveryFacts {
    QString organCode;
    int year = 0;
    int month = 0;
};

// The faults of one record (its fields as written, a blank as " ").
QList<FieldFault> CheckRecordFields(const FileLayout &file, const QStringList &fields,
                                    const DeliveryFacts &facts = {});

// The document type of a two-letter table code ("AM", "IP", "AIP").
std::optional<DocumentType> DocumentOfTableCode(const QString &code);

} // namespace sicom
