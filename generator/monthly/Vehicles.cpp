// Vehicles and equipment (CVC) of the chosen entity: each vehicle (record 10),
// the month's requisitions for it by group, fuel, parts and services (20), its
// gate-log trips of the month (30) and its write-off in the month (40).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"

namespace sicom {

namespace {

// The vehicles assigned to the entity.
const QString kVehicles = QStringLiteral(R"(SELECT E.CODAUDESP AS CODIGOORGAO,
       V.PLACA AS CODVEICULO,
       CASE V.CODIGO_TIPO_VEI WHEN 1 THEN '03' WHEN 2 THEN '03' WHEN 3 THEN '02' WHEN 4 THEN '03'
            WHEN 5 THEN '03' WHEN 6 THEN '03' WHEN 7 THEN '04' WHEN 8 THEN '05' ELSE '99' END AS TPVEICULO,
       CASE V.CODIGO_TIPO_VEI WHEN 1 THEN '99' WHEN 2 THEN '06' WHEN 3 THEN '02' WHEN 4 THEN '07'
            WHEN 5 THEN '05' WHEN 6 THEN '99' WHEN 7 THEN '10' WHEN 8 THEN '24' ELSE '99' END AS SUBTIPOVEICULO,
       V.MODELO, M.DESCRICAO_MAR AS MARCA, M.CODIGO_MAR AS BRANDKEY, V.CODIGO_MARCA_VEI AS BRANDCODE,
       V.ANO, V.CHASSI, V.RENAVAM AS NRORENAVAM
FROM VEICULO V
JOIN DESTINO D ON V.DESTINO = D.COD
LEFT JOIN VEICULO_MARCA M ON V.CODIGO_MARCA_VEI = M.CODIGO_MAR
LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA
WHERE D.EMPRESA = :entity
ORDER BY 2)");

// The units of the cost centres that carry a plate: a vehicle is written once
// for each unit it is kept under (none: once, without unit).
const QString kVehicleUnits = QStringLiteral(
    "SELECT DISTINCT C.PLACA, C.ORGAO || '0' || C.UNIDADE AS CODUNIDADE FROM CENTROCUSTO C "
    "WHERE C.PLACA IS NOT NULL ORDER BY 1, 2");

// One row per plate and unit. Plates without a cost centre are absent, and AcompMens_CVC then
// writes such a vehicle once without a unit.
struct VehicleUnitFields : Fields {
    Field plate{this, "PLACA"};
    Field unit{this, "CODUNIDADE"};
};

// brandKey is null when the brand join finds nothing, and brandCode is null when the vehicle
// stores no brand; together they tell "not informed" apart from "not found".
struct VehicleFields : Fields {
    Field organ{this, "CODIGOORGAO"};
    Field plate{this, "CODVEICULO"};
    Field type{this, "TPVEICULO"};
    Field subtype{this, "SUBTIPOVEICULO"};
    Field model{this, "MODELO"};
    Field brand{this, "MARCA"};
    Field brandKey{this, "BRANDKEY"};
    Field brandCode{this, "BRANDCODE"};
    Field year{this, "ANO"};
    Field chassis{this, "CHASSI"};
    Field registration{this, "NRORENAVAM"};
};

// The month's requisitions of the entity's cost centres, by vehicle and group.
const QString kRequisitions = QStringLiteral(R"(SELECT V.PLACA,
       DD.ORGAO || '0' || DD.UNIDADE AS CODUNIDADEEMPENHO,
       R.NEMPG_REQUI AS NROEMPENHO,
       DP.DATAE AS DTEMPENHO,
       CASE WHEN V.HORIMETRO = 'S' THEN '02' ELSE '01' END AS TPDESLOCAMENTO,
       CASE WHEN CE.TIPOPRO IN ('P', 'E') THEN '08'
            WHEN CE.TIPOPRO = 'C' AND CE.TIPOCOMB = 'A' THEN '01'
            WHEN CE.TIPOPRO = 'C' AND CE.TIPOCOMB = 'G' THEN '02'
            WHEN CE.TIPOPRO = 'C' AND CE.TIPOCOMB = 'D' THEN '04'
            WHEN CE.TIPOPRO = 'L' THEN '06'
            WHEN CE.TIPOPRO = 'S' THEN '09'
            ELSE '99' END AS TIPOGASTO,
       CE.DISC1 AS DSCPECASSERVICOS,
       '1' AS ATESTADOCONTROLE,
       V.KMINICIAL AS KMINICIAL_ANO,
       SUM(I.QUAN2) AS QTDEUTILIZADA,
       SUM(I.VATO2) AS VLGASTO,
       MIN(I.KM) AS KMANT,
       MAX(I.KM) AS KMATUAL
FROM REQUI R
JOIN ICADREQ I ON I.REQUI = R.REQUI
JOIN CADEST CE ON CE.CADPRO = I.CADPRO
LEFT JOIN VEICULO V ON V.PLACA = I.PLACA
LEFT JOIN DESPES DP ON R.PKEMP_REQUI = DP.PKEMP
LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA
LEFT JOIN CENTROCUSTO CC ON CC.CODCCUSTO = I.CODCCUSTO
WHERE CC.EMPRESA = :entity AND %1
GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9
ORDER BY 1, 4, 3, 2, 6, 7)")
                                      .arg(InReferenceMonth(QStringLiteral("R.DTPAG")));

// Both initialKm and lowestKm are read, and ReadRequisitions picks one of them according to the
// month.
struct RequisitionFields : Fields {
    Field plate{this, "PLACA"};
    Field commitmentUnit{this, "CODUNIDADEEMPENHO"};
    Field commitment{this, "NROEMPENHO"};
    Field commitmentDate{this, "DTEMPENHO"};
    Field travelKind{this, "TPDESLOCAMENTO"};
    Field expenseKind{this, "TIPOGASTO"};
    Field description{this, "DSCPECASSERVICOS"};
    Field attested{this, "ATESTADOCONTROLE"};
    Field initialKm{this, "KMINICIAL_ANO"};
    Field quantity{this, "QTDEUTILIZADA"};
    Field value{this, "VLGASTO"};
    Field lowestKm{this, "KMANT"};
    Field highestKm{this, "KMATUAL"};
};

// Trips leaving or entering in the month.
const QString kTrips = QStringLiteral(
    "SELECT P.PLACA, P.ESCOLA, P.LOCAL FROM PORTARIA P "
    "WHERE (%1) OR (%2) "
    "ORDER BY P.PLACA, P.SAIDA, P.ENTRADA, P.ESCOLA, P.LOCAL")
                               .arg(InReferenceMonth(QStringLiteral("P.SAIDA")), InReferenceMonth(QStringLiteral("P.ENTRADA")));

// Only plate, school and place are read; the exit and entry columns serve only to filter and order
// the trips.
struct TripFields : Fields {
    Field plate{this, "PLACA"};
    Field school{this, "ESCOLA"};
    Field place{this, "LOCAL"};
};

// Vehicles written off in the month.
const QString kWriteOffs = QStringLiteral(
    "SELECT V.PLACA AS CODVEICULO, "
    "       CASE WHEN V.TPBAIXA = '1' THEN '01' WHEN V.TPBAIXA = '2' THEN '02' WHEN V.TPBAIXA = '3' THEN '03' "
    "            WHEN V.TPBAIXA = '4' THEN '07' WHEN V.TPBAIXA IN ('5', '6', '7') THEN '04' "
    "            WHEN V.TPBAIXA IN ('8', '9') THEN '05' ELSE '99' END AS TIPOBAIXA, "
    "       V.NOTAEXPBAIXA AS DESCBAIXA "
    "FROM VEICULO V WHERE V.BAIXADO = 'S' AND %1").arg(InReferenceMonth(QStringLiteral("V.DTBAIXA")));

// The plate is the key by which write-offs are matched to vehicles.
struct WriteOffFields : Fields {
    Field plate{this, "CODVEICULO"};
    Field kind{this, "TIPOBAIXA"};
    Field description{this, "DESCBAIXA"};
};

// A record 20, 30 or 40 without the organ and unit of its vehicle (fields 2 and 3).
using VehicleDetail = QStringList;

// Quantities as the Brazilian convention writes a number: "12,5", "3".
QString QuantityText(const Decimal &value)
{
    // Only the decimal point is replaced; everything else Decimal::toString writes is kept as it
    // is.
    return ReplaceChar(value.toString(), u'.', u',');
}

// Each row becomes the fields of a record 20 after organ and unit, grouped by plate: the plate
// itself, a fixed "2", the commitment unit, number and date, the travel kind, two kilometre
// readings, then expense kind, quantity, value, description and attestation.
QHash<QString, QList<VehicleDetail>> ReadRequisitions(GenerationRun &run)
{
    const bool january = run.context().ReferenceMonth == QStringLiteral("01");
    RequisitionFields f;
    return GroupRows<VehicleDetail>(run.OpenQuery(kRequisitions, f), f.plate, [&](const Cursor &row) {
        // In January the first reading is the vehicle's initial kilometres for the year; in other
        // months it is the lowest reading among the group's items. A vehicle started at 1000 km
        // with January items read at 1200 and 1500 km gives 1000 and 1500.
        const Value initialKm = january ? row[f.initialKm] : row[f.lowestKm];
        return VehicleDetail{row[f.plate].text(),
                             QStringLiteral("2"),
                             row[f.commitmentUnit].text(),
                             row[f.commitment].text(),
                             DateDigits(row[f.commitmentDate].toDate()),
                             row[f.travelKind].text(),
                             OnlyDigits(initialKm.text()),
                             OnlyDigits(row[f.highestKm].text()),
                             row[f.expenseKind].text(),
                             QuantityText(row[f.quantity].toDecimal()),
                             MoneyDigits(row[f.value].toDecimal()),
                             FreeText(row[f.description].text(), 50),
                             row[f.attested].text()};
    });
}

// Each trip writes the school and the place, both cut to 60 characters, followed by the fixed
// values "1", "1" and "07".
QHash<QString, QList<VehicleDetail>> ReadTrips(GenerationRun &run)
{
    TripFields f;
    return GroupRows<VehicleDetail>(run.OpenQuery(kTrips, f), f.plate, [&](const Cursor &row) {
        return VehicleDetail{row[f.plate].text(), FreeText(row[f.school].text(), 60), FreeText(row[f.place].text(), 60),
                             QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("07")};
    });
}

// A write-off record carries the mapped kind and its note cut to 50 characters.
QHash<QString, QList<VehicleDetail>> ReadWriteOffs(GenerationRun &run)
{
    WriteOffFields f;
    return GroupRows<VehicleDetail>(run.OpenQuery(kWriteOffs, f), f.plate, [&](const Cursor &row) {
        return VehicleDetail{row[f.plate].text(), row[f.kind].text(), FreeText(row[f.description].text(), 50)};
    });
}

// Each detail becomes one line headed by the record type, organ and unit; an empty list writes
// nothing.
void WriteDetails(GenerationRun &run, const QString &recordType, const QString &organ, const QString &unit,
                  const QList<VehicleDetail> &details)
{
    for (const VehicleDetail &detail : details) {
        Record record{recordType, organ, unit};
        for (const QString &field : detail)
            record << field;
        run.WriteRecordLine(record);
    }
}

} // namespace

// ---------------------------------------------------------------- 5.32 CVC

void AcompMens_CVC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.32")))
        return;
    // The three detail statements are read in full before the vehicle statement opens, and each
    // vehicle then looks its details up by plate.
    const auto requisitions = ReadRequisitions(run);
    const auto trips = ReadTrips(run);
    const auto writeOffs = ReadWriteOffs(run);

    VehicleUnitFields u;
    // The units of all plates, grouped by plate, for the same per-vehicle lookup.
    const QHash<QString, QList<QString>> units = GroupRows<QString>(
        run.OpenQuery(kVehicleUnits, u), u.plate, [&](const Cursor &unitRow) { return unitRow[u.unit].text(); });

    VehicleFields f;
    Cursor &row = run.OpenMainQuery(kVehicles, f);
    while (run.NextRecord()) {
        // The organ code is written as stored.
        const QString organ = row[f.organ].text();
        // The organ is put into the context as it was read, without SetOrganCode, before the
        // vehicle's lines are written.
        run.context().OrganCode = organ;
        const QString plate = row[f.plate].text();
        const QString type = row[f.type].text();
        // A brand that cannot be shown is logged, but the vehicle is still written.
        if (row[f.brandKey].isNull())
            run.LogProblem(QStringLiteral("MARCA DO VEÍCULO: ") + plate,
                           row[f.brandCode].isNull() ? QStringLiteral("NÃO INFORMADA.") : QStringLiteral("NÃO ENCONTRADA."),
                           QStringLiteral("INFORMAR NO CADASTRO DE VEÍCULOS."));
        // Vehicles (type 03) have chassis and registration; other equipment a serial number.
        const bool vehicle = type.trimmed() == QStringLiteral("03");
        const QString blank = QStringLiteral(" ");
        const QString model = row[f.model].text();
        // The default list holds one empty string, so a vehicle without units is written once with
        // an empty unit field.
        const QList<QString> vehicleUnits = units.value(plate, {QString()});
        // Each unit repeats the vehicle's record 10 and all its details, so a vehicle kept under
        // two units writes its requisitions, trips and write-off twice.
        for (const QString &unit : vehicleUnits) {
            // The model goes out twice, at 100 and at 50 characters, and so does the plate. The
            // chassis column serves as the chassis of a vehicle (30 characters) or as the serial
            // number of other equipment (20 characters), with blanks in the fields that do not
            // apply.
            run.WriteRecordLine(Record{QStringLiteral("10"), organ, unit, plate, type, row[f.subtype].text(),
                                       FreeText(model, 100), FreeText(row[f.brand].text(), 50), FreeText(model, 50),
                                       row[f.year].text(), plate, vehicle ? FreeText(row[f.chassis].text(), 30) : blank,
                                       vehicle ? row[f.registration].text() : blank,
                                       vehicle ? blank : FreeText(row[f.chassis].text(), 20), QStringLiteral("01")});
            WriteDetails(run, QStringLiteral("20"), organ, unit, requisitions.value(plate));
            WriteDetails(run, QStringLiteral("30"), organ, unit, trips.value(plate));
            WriteDetails(run, QStringLiteral("40"), organ, unit, writeOffs.value(plate));
        }
    }
    run.EndFile();
}

} // namespace sicom
