// Monthly identification (IDE) and the organ with its responsible persons (ORGAO).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"

namespace sicom {

namespace {

// ---------------------------------------------------------------- 5.01 IDE

const QString kClientRows = QStringLiteral("SELECT * FROM CADCLI");
// Takes the CNPJ of the lowest-numbered TABEMPRESA row with TIPO = 1. It is written on every IDE
// line whatever entity the run is for.
const QString kFirstCityHall = QStringLiteral("SELECT FIRST 1 CGC FROM TABEMPRESA WHERE TIPO = 1 ORDER BY EMPRESA");
// Reads the run's entity, bound to :entity. Only the first row is used, for the name, the type
// passed to EntityTypeCode and the organ code.
const QString kEntity = QStringLiteral("SELECT NOME, TIPO, CODAUDESP FROM TABEMPRESA WHERE EMPRESA = :entity");

// Binds each member to a kEntity column by name, so the cursor is read as entity[f.name] rather
// than by position.
struct EntityFields : Fields {
    Field name{this, "NOME"};
    Field type{this, "TIPO"};
    Field organ{this, "CODAUDESP"};
};

} // namespace

// Writes one identical line for each CADCLI row. Every value on the line is settled before the
// loop, from the context and from the two lookup queries.
void AcompMens_IDE(GenerationRun &run)
{
    // When BeginFile answers false the function returns at once, so neither the main query nor
    // EndFile is reached for IDE.
    if (!run.BeginFile(QStringLiteral("5.01")))
        return;
    const GenerationContext &c = run.context();

    // No CADCLI column is read: the main query only sets how many lines are written. With no
    // client row the file has no lines, but the checks below are still logged.
    run.OpenMainQuery(kClientRows);
    Cursor cityHall = run.OpenQuery(kFirstCityHall);
    // If there is no TIPO 1 entity, the CNPJ stays empty and the check below reports it.
    const QString municipalityCnpj = cityHall.next() ? OnlyDigits(cityHall[0].text()) : QString();

    EntityFields f;
    Cursor entity = run.OpenQuery(kEntity, f);
    const bool found = entity.next();
    const QString entityName = found ? entity[f.name].text() : QString();
    // c.OrganCode is tested below, after this call, so the check must stay after SetOrganCode. A
    // missing entity passes an empty Value here.
    run.SetOrganCode(found ? entity[f.organ] : Value());
    // The entry of a missing type names the chosen entity (the client row has no name).
    const QString typeCode = run.EntityTypeCode(found ? entity[f.type].toInt() : 0, entityName);

    // An organ code of "00" is reported as not informed. The file is still written with it.
    if (c.OrganCode == QStringLiteral("00"))
        run.LogProblem(QStringLiteral("CÓDIGO DO ORGÃO, CONFORME CADASTRADO NO PORTAL SICOM"), QStringLiteral("NÃO INFORMADO."),
                       QStringLiteral("INFORMAR EM CONFIGURAÇÕES - ABA ENTIDADES. ENTIDADE:  ") + entityName);
    if (municipalityCnpj.isEmpty())
        run.LogProblem(QStringLiteral("CNPJ DA ENTIDADE"), QStringLiteral("NÃO ENCONTRADO"),
                       QStringLiteral("INFORMAR EM: MÓDULO CONTAS - PARÂMETROS GERAIS - ENTIDADES CONTABEIS - ABA DADOS "
                                      "DA ENTIDADE. ENTIDADE:  ")
                           + entityName);

    while (run.NextRecord()) {
        // Fields in order: municipality code, municipality CNPJ, organ code, type code, year,
        // reference month, generation date, and an empty last field.
        run.WriteRecordLine(Record{c.MunicipalityCode, municipalityCnpj, c.OrganCode, typeCode,
                                   QString::number(c.ExerciseYear), c.ReferenceMonth, c.GenerationDate, QString()});
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.02 ORGAO

namespace {

// SELECT * is read by column name through OrganEntityFields, so extra columns in TABEMPRESA do not
// shift any field.
const QString kOrganEntity = QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = :entity");

struct OrganEntityFields : Fields {
    // EMPRESA appears only in the messages about responsible persons, never in a record.
    Field number{this, "EMPRESA"};
    Field name{this, "NOME"};
    // CODAUDESP of the first entity row sets the organ code written in every record 10.
    Field organ{this, "CODAUDESP"};
    Field type{this, "TIPO"};
    Field cnpj{this, "CGC"};
    Field address{this, "ENDERECO"};
    Field district{this, "BAIRRO"};
    Field cep{this, "CEP"};
    Field phone{this, "FONE"};
    Field email{this, "EMAIL_EMPRESA"};
};

// DISTINCT drops only rows equal in every column, so a role registered twice yields two record 11
// lines. ORDER BY CODIGO keeps the output order stable.
const QString kResponsiblePersons = QStringLiteral(
    "SELECT DISTINCT * FROM RESPONSAVEIS WHERE EMPRESA = :entity "
    "AND TIPO_RELAT IN ('CONTADOR', 'GESTOR', 'ORDENADOR', 'CONTROLE INTERNO') ORDER BY CODIGO");

struct ResponsiblePersonFields : Fields {
    Field role{this, "TIPO_RELAT"};
    Field name{this, "NOME"};
    Field rg{this, "RG"};
    Field issuer{this, "ORGAO_EXP"};
    Field cpf{this, "CPF"};
    Field address{this, "ENDERECO"};
    Field district{this, "BAIRRO"};
    // DDDFONE is joined in front of FONE before padding, so the area code leads the phone digits.
    Field areaCode{this, "DDDFONE"};
    Field phone{this, "FONE"};
    Field email{this, "EMAIL"};
    Field cep{this, "CEP"};
    // CRC and UF_CRC are read only for a CONTADOR; other roles write them empty.
    Field crc{this, "CRC"};
    Field crcState{this, "UF_CRC"};
    // CARGO is read only for an ORDENADOR.
    Field position{this, "CARGO"};
};

// Links a TIPO_RELAT value to the code written as the second field of record 11 and to the label
// used in messages.
struct Role {
    QString tipoRelat;
    QString code;
    QString label;
};

// In the order the missing roles are reported.
const QList<Role> kRoles = {
    {QStringLiteral("ORDENADOR"), QStringLiteral("04"), QStringLiteral("RESPONSÁVEL ORDENADOR")},
    {QStringLiteral("CONTADOR"), QStringLiteral("02"), QStringLiteral("RESPONSÁVEL CONTADOR")},
    {QStringLiteral("CONTROLE INTERNO"), QStringLiteral("03"), QStringLiteral("RESPONSÁVEL CONTROLE INTERNO")},
    {QStringLiteral("GESTOR"), QStringLiteral("01"), QStringLiteral("RESPONSÁVEL GESTOR")},
};

// Searches kRoles in order and returns the address of the match. kRoles lives for the whole
// program, so the pointer can be stored and compared by address in AcompMens_ORGAO. A value not in
// kRoles gives nullptr.
const Role *RoleOf(const QString &tipoRelat)
{
    for (const Role &role : kRoles) {
        if (role.tipoRelat == tipoRelat)
            return &role;
    }
    return nullptr;
}

// Writes record 10 for the current entity row. Each empty contact field is logged, but the line is
// written anyway; the CNPJ is written without any check.
void WriteEntityRecord(GenerationRun &run, const Cursor &entity, const OrganEntityFields &f, const QString &typeCode)
{
    const QString cep = OnlyDigits(entity[f.cep].text());
    const QString phone = OnlyDigits(entity[f.phone].text());
    // The checks below run on the cleaned values, so a field that FreeText or OnlyDigits reduces
    // to nothing is reported as not informed.
    const QString address = FreeText(entity[f.address].text(), FieldLength::Address);
    const QString district = FreeText(entity[f.district].text(), FieldLength::District);
    const QString email = FreeText(entity[f.email].text(), FieldLength::Email);
    const QString name = FreeText(entity[f.name].text(), FieldLength::OrganName);

    // The message quotes the raw NOME, not the shortened name written in the record.
    const QString resolution = QStringLiteral("INFORMAR EM CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE. ENTIDADE:  ")
                               + entity[f.name].text();
    run.LogFailedChecks({{cep.isEmpty(), QStringLiteral("CEP")},
                         {phone.isEmpty(), QStringLiteral("TELEFONE")},
                         {address.isEmpty(), QStringLiteral("ENDEREÇO")},
                         {district.isEmpty(), QStringLiteral("BAIRRO")},
                         {email.isEmpty(), QStringLiteral("EMAIL")}},
                        QStringLiteral("NÃO INFORMADO."), resolution);
    // The type code is the one resolved from the first entity row. Later rows reuse it.
    run.WriteRecordLine(Record{QStringLiteral("10"), run.context().OrganCode, name, typeCode,
                               OnlyDigits(entity[f.cnpj].text()), address, district, cep, phone, email});
}

// One record 11; gives the role it filled, if any.
const Role *WriteResponsiblePerson(GenerationRun &run, const Cursor &person, const ResponsiblePersonFields &f,
                                   const QString &entityName)
{
    const GenerationContext &c = run.context();
    // A TIPO_RELAT outside kRoles leaves role null. The label is then empty, messages read like
    // "CPF DO ", and record 11 gets an empty role code.
    const Role *role = RoleOf(person[f.role].text());
    const QString roleLabel = role ? role->label : QString();
    const QString name = FreeText(person[f.name].text(), FieldLength::ResponsibleName);
    // The RG is cut before non-digits are removed. If the length were 10, "MG-12.345.678" would
    // become "MG-12.345." and then "12345".
    const QString rg = OnlyDigits(person[f.rg].text().left(FieldLength::IdentityNumber));
    const QString issuer = FreeText(person[f.issuer].text(), FieldLength::IdentityIssuer);
    const QString cpf = OnlyDigits(person[f.cpf].text());
    const QString address = FreeText(person[f.address].text(), FieldLength::Address);
    const QString district = FreeText(person[f.district].text(), FieldLength::District);
    const QString phone = ZeroPadDigits(person[f.areaCode].text() + person[f.phone].text(), FieldLength::PhoneDigits);
    const QString email = FreeText(person[f.email].text(), FieldLength::Email);
    const QString cep = OnlyDigits(person[f.cep].text());
    // Only these two roles get the extra fields and checks; for the other roles, CRC, UF and
    // position are written empty and never checked.
    const bool accountant = role && role->tipoRelat == QStringLiteral("CONTADOR");
    const bool authoriser = role && role->tipoRelat == QStringLiteral("ORDENADOR");
    const QString crc = accountant ? FreeText(person[f.crc].text(), FieldLength::AccountantRegistration) : QString();
    // UF_CRC is written as stored, without passing through FreeText.
    const QString crcState = accountant ? person[f.crcState].text() : QString();
    const QString position = authoriser ? FreeText(person[f.position].text(), FieldLength::Position) : QString();

    const QString resolution = QStringLiteral("INFORMAR EM CONFIGURAÇÕES - RESPONSÁVEIS. ENTIDADE:  ") + entityName;
    run.LogFailedChecks({
        {accountant && crc.isEmpty(), QStringLiteral("CRC DO ") + roleLabel},
        {accountant && crcState.isEmpty(), QStringLiteral("UF DO CRC DO ") + roleLabel},
        {authoriser && position.isEmpty(), QStringLiteral("CARGO DO ") + roleLabel},
        {name.isEmpty(), QStringLiteral("NOME DO ") + roleLabel + QStringLiteral(" DO ORGÃO")},
        {rg.isEmpty(), QStringLiteral("RG DO ") + roleLabel},
        {issuer.isEmpty(), QStringLiteral("ORGÃO EMISSOR DO RG DO ") + roleLabel},
        {cpf.isEmpty(), QStringLiteral("CPF DO ") + roleLabel},
        {address.isEmpty(), QStringLiteral("ENDEREÇO DO ") + roleLabel},
        {district.isEmpty(), QStringLiteral("BAIRRO DO ") + roleLabel},
        {email.isEmpty(), QStringLiteral("EMAIL DO ") + roleLabel},
        {cep.isEmpty(), QStringLiteral("CEP DO ") + roleLabel}},
        QStringLiteral("NÃO INFORMADO."), resolution);
    // The mandate is always the reference month: the court asks who answered for it.
    run.WriteRecordLine(Record{QStringLiteral("11"), role ? role->code : QString(), name, rg, issuer, cpf, crc, crcState,
                               position, OnlyDigits(c.MonthFirstDay), OnlyDigits(c.MonthLastDay), address, district,
                               c.MunicipalityCode, QStringLiteral("MG"), cep, phone, email});
    // Gives nullptr for an unknown role. The caller still inserts it, but nullptr never matches an
    // address in kRoles.
    return role;
}

} // namespace

// For each entity row, writes record 10, then one record 11 per responsible person, then logs
// every role in kRoles that no person filled.
void AcompMens_ORGAO(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.02")))
        return;
    OrganEntityFields f;
    // The loop advances the returned reference, so entity always shows the current row.
    Cursor &entity = run.OpenMainQuery(kOrganEntity, f);
    bool first = true;
    QString typeCode;
    while (run.NextRecord()) {
        const QString entityName = entity[f.name].text();
        const QString entityNumber = entity[f.number].text();
        // Organ code and type code are resolved from the first row only, so the type problem is
        // reported at most once per file.
        if (first) {
            run.SetOrganCode(entity[f.organ]);
            typeCode = run.EntityTypeCode(entity[f.type].toInt(), entityName);
            first = false;
        }
        WriteEntityRecord(run, entity, f, typeCode);

        QSet<const Role *> filled;
        ResponsiblePersonFields p;
        // Reopened for each entity row. It binds the run's :entity, as the main query does.
        Cursor people = run.OpenQuery(kResponsiblePersons, p);
        bool anyone = false;
        while (people.next()) {
            anyone = true;
            filled.insert(WriteResponsiblePerson(run, people, p, entityName));
        }
        // With nobody registered, one problem is logged and the per-role reports are skipped,
        // since every role would be missing.
        if (!anyone) {
            run.LogProblem(QStringLiteral("Responsaveis"),
                           QStringLiteral("Nenhum Responsavel foi cadastrado. Empresa: ") + entityNumber,
                           QStringLiteral("SICOM > Configurações > Responsáveis"));
            continue;
        }
        // Missing roles are reported in kRoles order: ORDENADOR, CONTADOR, CONTROLE INTERNO,
        // GESTOR.
        for (const Role &role : kRoles) {
            if (!filled.contains(&role))
                run.LogProblem(role.label, QStringLiteral("NÃO FOI CADASTRADO. Empresa: ") + entityNumber,
                               QStringLiteral("SICOM > Configurações > Responsáveis"));
        }
    }
    if (first) { // no entity row: no organ code, and the type is reported missing
        run.SetOrganCode(Value());
        // Called only for the report it logs; its return value is dropped.
        run.EntityTypeCode(0, QString());
    }
    run.EndFile();
}

} // namespace sicom
