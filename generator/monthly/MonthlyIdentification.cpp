// Monthly identification (IDE) and the organ with its responsible persons (ORGAO).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"

namespace sicom {

namespace {

// ---------------------------------------------------------------- 5.01 IDE

const QString kClientRows = QStringLiteral("SELECT * FROM CADCLI");
const QString kFirstCityHall = QStringLiteral("SELECT FIRST 1 CGC FROM TABEMPRESA WHERE TIPO = 1 ORDER BY EMPRESA");
const QString kEntity = QStringLiteral("SELECT EMPRESA, NOME, TIPO, CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?");

} // namespace

void AcompMens_IDE(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.01")))
        return;
    GenerationContext &c = run.context();

    run.OpenMainQuery(kClientRows);
    Cursor cityHall = run.OpenQuery(kFirstCityHall);
    const QString municipalityCnpj = cityHall.next() ? OnlyDigits(cityHall[QStringLiteral("CGC")].text()) : QString();

    Cursor entity = run.OpenQuery(kEntity, {c.EntityCode});
    const bool found = entity.next();
    const QString entityName = found ? entity[QStringLiteral("NOME")].text() : QString();
    c.OrganCode = OrganCodeOf(found ? entity[QStringLiteral("CODAUDESP")] : Value());
    // The entry of a missing type names the chosen entity (the client row has no name).
    const QString typeCode = run.EntityTypeCode(found ? entity[QStringLiteral("TIPO")].toInt() : 0, entityName);

    if (c.OrganCode == QStringLiteral("00"))
        run.LogProblem(QStringLiteral("CÓDIGO DO ORGÃO, CONFORME CADASTRADO NO PORTAL SICOM"), QStringLiteral("NÃO INFORMADO."),
                       QStringLiteral("INFORMAR EM CONFIGURAÇÕES - ABA ENTIDADES. ENTIDADE:  ") + entityName);
    if (municipalityCnpj.isEmpty())
        run.LogProblem(QStringLiteral("CNPJ DA ENTIDADE"), QStringLiteral("NÃO ENCONTRADO"),
                       QStringLiteral("INFORMAR EM: MÓDULO CONTAS - PARÂMETROS GERAIS - ENTIDADES CONTABEIS - ABA DADOS "
                                      "DA ENTIDADE. ENTIDADE:  ")
                           + entityName);

    while (run.NextRecord()) {
        run.WriteRecordLine(Record{c.MunicipalityCode, municipalityCnpj, c.OrganCode, typeCode,
                                   QString::number(c.ExerciseYear), c.ReferenceMonth, c.GenerationDate, QString()});
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.02 ORGAO

namespace {

const QString kResponsiblePersons = QStringLiteral(
    "SELECT DISTINCT * FROM RESPONSAVEIS WHERE EMPRESA = ? "
    "AND TIPO_RELAT IN ('CONTADOR', 'GESTOR', 'ORDENADOR', 'CONTROLE INTERNO') ORDER BY CODIGO");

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

const Role *RoleOf(const QString &tipoRelat)
{
    for (const Role &role : kRoles) {
        if (role.tipoRelat == tipoRelat)
            return &role;
    }
    return nullptr;
}

void WriteEntityRecord(GenerationRun &run, const Cursor &entity, const QString &typeCode)
{
    const QString cep = OnlyDigits(entity[QStringLiteral("CEP")].text());
    const QString phone = OnlyDigits(entity[QStringLiteral("FONE")].text());
    const QString address = FreeText(entity[QStringLiteral("ENDERECO")].text(), 75);
    const QString district = FreeText(entity[QStringLiteral("BAIRRO")].text(), 50);
    const QString email = FreeText(entity[QStringLiteral("EMAIL_EMPRESA")].text(), 50);
    const QString name = FreeText(entity[QStringLiteral("NOME")].text(), 50);

    const QString resolution = QStringLiteral("INFORMAR EM CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE. ENTIDADE:  ")
                               + entity[QStringLiteral("NOME")].text();
    run.LogFailedChecks({{cep.isEmpty(), QStringLiteral("CEP")},
                         {phone.isEmpty(), QStringLiteral("TELEFONE")},
                         {address.isEmpty(), QStringLiteral("ENDEREÇO")},
                         {district.isEmpty(), QStringLiteral("BAIRRO")},
                         {email.isEmpty(), QStringLiteral("EMAIL")}},
                        QStringLiteral("NÃO INFORMADO."), resolution);
    run.WriteRecordLine(Record{QStringLiteral("10"), run.context().OrganCode, name, typeCode,
                               OnlyDigits(entity[QStringLiteral("CGC")].text()), address, district, cep, phone, email});
}

// One record 11; gives the role it filled, if any.
const Role *WriteResponsiblePerson(GenerationRun &run, const Cursor &person, const QString &entityName)
{
    const GenerationContext &c = run.context();
    const Role *role = RoleOf(person[QStringLiteral("TIPO_RELAT")].text());
    const QString roleLabel = role ? role->label : QString();
    const QString name = FreeText(person[QStringLiteral("NOME")].text(), 50);
    const QString rg = OnlyDigits(person[QStringLiteral("RG")].text().left(10));
    const QString issuer = FreeText(person[QStringLiteral("ORGAO_EXP")].text(), 10);
    const QString cpf = OnlyDigits(person[QStringLiteral("CPF")].text());
    const QString address = FreeText(person[QStringLiteral("ENDERECO")].text(), 75);
    const QString district = FreeText(person[QStringLiteral("BAIRRO")].text(), 50);
    const QString phone = ZeroPadDigits(person[QStringLiteral("DDDFONE")].text() + person[QStringLiteral("FONE")].text(), 10);
    const QString email = FreeText(person[QStringLiteral("EMAIL")].text(), 50);
    const QString cep = OnlyDigits(person[QStringLiteral("CEP")].text());
    const bool accountant = role && role->tipoRelat == QStringLiteral("CONTADOR");
    const bool authoriser = role && role->tipoRelat == QStringLiteral("ORDENADOR");
    const QString crc = accountant ? FreeText(person[QStringLiteral("CRC")].text(), 11) : QString();
    const QString crcState = accountant ? person[QStringLiteral("UF_CRC")].text() : QString();
    const QString position = authoriser ? FreeText(person[QStringLiteral("CARGO")].text(), 50) : QString();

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
    return role;
}

} // namespace

void AcompMens_ORGAO(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.02")))
        return;
    GenerationContext &c = run.context();

    Cursor &entity = run.OpenMainQuery(QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?"), {c.EntityCode});
    bool first = true;
    QString typeCode;
    while (run.NextRecord()) {
        const QString entityName = entity[QStringLiteral("NOME")].text();
        const QString entityNumber = entity[QStringLiteral("EMPRESA")].text();
        if (first) {
            c.OrganCode = OrganCodeOf(entity[QStringLiteral("CODAUDESP")]);
            typeCode = run.EntityTypeCode(entity[QStringLiteral("TIPO")].toInt(), entityName);
            first = false;
        }
        WriteEntityRecord(run, entity, typeCode);

        QSet<const Role *> filled;
        Cursor people = run.OpenQuery(kResponsiblePersons, {entity[QStringLiteral("EMPRESA")].toInt()});
        bool anyone = false;
        while (people.next()) {
            anyone = true;
            filled.insert(WriteResponsiblePerson(run, people, entityName));
        }
        if (!anyone) {
            run.LogProblem(QStringLiteral("Responsaveis"),
                           QStringLiteral("Nenhum Responsavel foi cadastrado. Empresa: ") + entityNumber,
                           QStringLiteral("SICOM > Configurações > Responsáveis"));
            continue;
        }
        for (const Role &role : kRoles) {
            if (!filled.contains(&role))
                run.LogProblem(role.label, QStringLiteral("NÃO FOI CADASTRADO. Empresa: ") + entityNumber,
                               QStringLiteral("SICOM > Configurações > Responsáveis"));
        }
    }
    if (first) { // no entity row: no organ code, and the type is reported missing
        c.OrganCode = OrganCodeOf(Value());
        run.EntityTypeCode(0, QString());
    }
    run.EndFile();
}

} // namespace sicom
