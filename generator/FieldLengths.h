#pragma once

// The court layout's lengths of the free-text fields, by what they hold.
namespace sicom::FieldLength {

// People
inline constexpr int CreditorName = 120;       // creditor, liquidating officer
inline constexpr int OfficerName = 60;         // authorising officer, treasurer: the register column, never cut
inline constexpr int ResponsibleName = 50;     // organ's responsible persons
inline constexpr int IdentityNumber = 10;     // RG, digits
inline constexpr int IdentityIssuer = 10;
inline constexpr int AccountantRegistration = 11; // CRC
inline constexpr int Position = 50;

// Places and contacts
inline constexpr int Address = 75;
inline constexpr int District = 50;
inline constexpr int Email = 50;
inline constexpr int PhoneDigits = 10;         // area code and number, zero-padded
inline constexpr int OrganName = 50;

// Expenditure
inline constexpr int Specification = 200;      // commitment, cancellation, payment order

// Banks and treasury
inline constexpr int BankCode = 10;
inline constexpr int AgencyNumber = 10;
inline constexpr int BankDocumentNumber = 20;
inline constexpr int BankAccountDescription = 50;
inline constexpr int CashMovementDescription = 60;
inline constexpr int RevenueCode = 18;
inline constexpr int DeductionType = 80;       // retention or advance value
inline constexpr int DeductionDescription = 50;

// Planning instruments and programme inclusion
inline constexpr int LawNumber = 20;           // a law as the budget parameters keep it ("1.250/2025")
inline constexpr int UnitDescription = 50;     // budget unit or sub-unit
inline constexpr int ProgrammeName = 100;
inline constexpr int ProgrammeObjective = 230;
inline constexpr int ActionName = 100;
inline constexpr int ActionPurpose = 230;
inline constexpr int ActionProduct = 50;
inline constexpr int ActionMeasureUnit = 15;

} // namespace sicom::FieldLength
