-- Host accounting database: the tables, the view and the procedure that the generator
-- and the registers read and write, with the column types they rely on.
--
-- Run on an empty database created with DEFAULT CHARACTER SET WIN1252. Every text column
-- takes that character set except the few legacy columns declared CHARACTER SET NONE
-- (DESCON.RECUR, DESPES.PRODU, ORDPAG.PRODU), which hold raw Windows-1252 bytes as the
-- older modules of the suite stored them.
--
-- Conventions: amounts NUMERIC(14,2), prices and quantities NUMERIC(15,4), dates DATE.
-- Texts that statements group or sort on are VARCHAR, never BLOB (a BLOB groups by its id).

-- ==============================================================================================
-- Client and accounting entities
-- ==============================================================================================

-- Client row of the suite (exactly one row): name, financial year, inhabitants, maintenance lock.
CREATE TABLE CADCLI (
    CLNT1                    VARCHAR(60),
    MEXER                    VARCHAR(4),                     -- financial year as text, for example 2026
    HABITANTES               INTEGER,
    EMPRESA                  INTEGER,
    CGC                      VARCHAR(18),
    ENDERE                   VARCHAR(60),
    LOGO                     BLOB SUB_TYPE BINARY,
    BLOQBANCO                CHAR(1),
    BLOQNOME                 VARCHAR(60),
    BLOQMSG                  VARCHAR(255),
    EST                      CHAR(2),
    CEP                      VARCHAR(9)
);

-- Accounting entities (city hall, chamber, funds...) with court organ code, address and office holders.
CREATE TABLE TABEMPRESA (
    EMPRESA                  INTEGER NOT NULL,
    NOME                     VARCHAR(60),
    CGC                      VARCHAR(18),
    TIPO                     INTEGER,                        -- 1 = city hall
    CODAUDESP                INTEGER,                        -- organ code in the court portal (SICOM)
    ENDERECO                 VARCHAR(75),
    BAIRRO                   VARCHAR(50),
    CEP                      VARCHAR(9),
    FONE                     VARCHAR(13),
    FAX                      VARCHAR(13),
    EMAIL_EMPRESA            VARCHAR(50),
    NOME_GESTOR              VARCHAR(60),
    CPF_GESTOR               VARCHAR(14),
    RG_GESTOR                VARCHAR(14),
    RG_EMISSOR_GESTOR        VARCHAR(10),
    END_GESTOR               VARCHAR(50),
    FONE_GESTOR              VARCHAR(13),
    FILIACAO_GESTOR          VARCHAR(40),
    EMAIL_GESTOR             VARCHAR(50),
    BAIRRO_GESTOR            VARCHAR(30),
    CIDADE_GESTOR            VARCHAR(60),
    UF_GESTOR                CHAR(2),
    CEP_GESTOR               VARCHAR(9),
    CARGO_GESTOR             VARCHAR(50),
    INIMANDATO_GESTOR        DATE,
    FIMMANDATO_GESTOR        DATE,
    NOME_AUTORID             VARCHAR(60),
    CPF_AUTORID              VARCHAR(14),
    RG_AUTORID               VARCHAR(14),
    RG_EMISSOR_AUTORID       VARCHAR(10),
    END_AUTORID              VARCHAR(50),
    FONE_AUTORID             VARCHAR(13),
    FILIACAO_AUTORID         VARCHAR(40),
    EMAIL_AUTORID            VARCHAR(50),
    BAIRRO_AUTORID           VARCHAR(30),
    CIDADE_AUTORID           VARCHAR(60),
    UF_AUTORID               CHAR(2),
    CEP_AUTORID              VARCHAR(9),
    CARGO_AUTORID            VARCHAR(50),
    INIMANDATO_AUTORIDADE    DATE,
    FIMMANDATO_AUTORIDADE    DATE,
    NOME_CONT                VARCHAR(60),
    CPF_CONT                 VARCHAR(14),
    RG_CONT                  VARCHAR(14),
    RG_EMISSOR_CONT          VARCHAR(10),
    END_CONT                 VARCHAR(50),
    FONE_CONT                VARCHAR(13),
    FILIACAO_CONT            VARCHAR(40),
    EMAIL_CONT               VARCHAR(50),
    BAIRRO_CONT              VARCHAR(30),
    CIDADE_CONT              VARCHAR(60),
    UF_CONT                  CHAR(2),
    CEP_CONT                 VARCHAR(9),
    CARGO_CONTADOR           VARCHAR(50),                    -- position of the accountant (named so, not CARGO_CONT)
    INIMANDATO_CONTADOR      DATE,
    FIMMANDATO_CONTADOR      DATE,
    NOME_TESOU               VARCHAR(60),
    CPF_TESOU                VARCHAR(14),
    RG_TESOU                 VARCHAR(14),
    RG_EMISSOR_TESOU         VARCHAR(10),
    END_TESOU                VARCHAR(50),
    FONE_TESOU               VARCHAR(13),
    FILIACAO_TESOU           VARCHAR(40),
    EMAIL_TESOU              VARCHAR(50),
    BAIRRO_TESOU             VARCHAR(30),
    CIDADE_TESOU             VARCHAR(60),
    UF_TESOU                 CHAR(2),
    CEP_TESOU                VARCHAR(9),
    CARGO_TESOU              VARCHAR(50),
    INIMANDATO_TESOUREIRO    DATE,
    FIMMANDATO_TESOUREIRO    DATE,
    NOME_ORDENA              VARCHAR(60),
    CPF_ORDENA               VARCHAR(14),
    RG_ORDENA                VARCHAR(14),
    RG_EMISSOR_ORDENA        VARCHAR(10),
    END_ORDENA               VARCHAR(50),
    FONE_ORDENA              VARCHAR(13),
    FILIACAO_ORDENA          VARCHAR(40),
    EMAIL_ORDENA             VARCHAR(50),
    BAIRRO_ORDENA            VARCHAR(30),
    CIDADE_ORDENA            VARCHAR(60),
    UF_ORDENA                CHAR(2),
    CEP_ORDENA               VARCHAR(9),
    CARGO_ORDENA             VARCHAR(50),
    INIMANDATO_ORDENADOR     DATE,
    FIMMANDATO_ORDENADOR     DATE,
    NOME_FINAN               VARCHAR(60),
    CPF_FINAN                VARCHAR(14),
    RG_FINAN                 VARCHAR(14),
    RG_EMISSOR_FINAN         VARCHAR(10),
    END_FINAN                VARCHAR(50),
    FONE_FINAN               VARCHAR(13),
    FILIACAO_FINAN           VARCHAR(40),
    EMAIL_FINAN              VARCHAR(50),
    BAIRRO_FINAN             VARCHAR(30),
    CIDADE_FINAN             VARCHAR(60),
    UF_FINAN                 CHAR(2),
    CEP_FINAN                VARCHAR(9),
    CARGO_FINAN              VARCHAR(50),
    INIMANDATO_FINANCAS      DATE,
    FIMMANDATO_FINANCAS      DATE,
    CRC_CONT                 VARCHAR(20),
    CRC_CONT_UF              CHAR(2),                        -- state of the accountant CRC, as the entities register edits it
    UF_CRC_CONT              CHAR(2),                        -- the same fact under the name the responsible-persons auto-fill reads
    MATR_ORDENA              VARCHAR(30),
    CONSTRAINT PK_TABEMPRESA PRIMARY KEY (EMPRESA)
);

-- Persons who answer for each entity before the court, one row per person and office.
CREATE TABLE RESPONSAVEIS (
    EMPRESA                  INTEGER NOT NULL,
    CODIGO                   INTEGER NOT NULL,               -- assigned by the register as the highest code of the table plus one (no trigger)
    NOME                     VARCHAR(60),
    CARGO                    VARCHAR(50),
    RG                       VARCHAR(14),
    ORGAO_EXP                VARCHAR(10),
    CPF                      VARCHAR(14),
    ENDERECO                 VARCHAR(50),
    NUMERO                   VARCHAR(4),
    COMPLEMENTO              VARCHAR(50),
    BAIRRO                   VARCHAR(30),
    MUNICIPIO                VARCHAR(60),
    ESTADO                   VARCHAR(2),
    CEP                      VARCHAR(8),
    DDDFONE                  VARCHAR(2),
    FONE                     VARCHAR(8),
    FILIACAO                 VARCHAR(40),
    DATA_INICIO              DATE,
    DATA_FIM                 DATE,
    EMAIL                    VARCHAR(50),
    ATIVO                    VARCHAR(1),
    MATRICULA                VARCHAR(30),
    TIPO_RESP                VARCHAR(30),
    TIPO_RELAT               VARCHAR(30),                    -- GESTOR, CONTADOR, ORDENADOR, CONTROLE INTERNO, TESOUREIRO, FINANCAS (with cedilla), AUTORIDADE, SETOR JURIDICO
    CRC                      VARCHAR(20),
    UF_CRC                   VARCHAR(2),
    CNPJ_EMPRESA_TERC        VARCHAR(18),
    RAZAO_EMPRESA_TERC       VARCHAR(80),
    PROVIMENTO               VARCHAR(22),
    CONSTRAINT PK_RESPONSAVEIS PRIMARY KEY (EMPRESA, CODIGO)
);

-- ==============================================================================================
-- Court relationship codes
-- ==============================================================================================

-- Court codes of bank accounts, budgeted expenditure and budgeted revenue, rebuilt by the generator on every run.
CREATE TABLE RELACIONAMENTO_TCE_I (
    COD                      INTEGER,                        -- numbered from 1 separately for each kind of row: deliberately no unique key
    CONTABANCO               VARCHAR(60),
    DESPESA                  VARCHAR(40),
    RECEITA                  VARCHAR(20)
);

-- ==============================================================================================
-- Classifications
-- ==============================================================================================

-- Economic categories of expenditure.
CREATE TABLE TABCATEGORIA (
    CATEGORIA                VARCHAR(1) NOT NULL,
    NOME                     VARCHAR(60),
    CONSTRAINT PK_TABCATEGORIA PRIMARY KEY (CATEGORIA)
);

-- Expenditure groups.
CREATE TABLE TABGRUPO (
    GRUPO                    VARCHAR(1) NOT NULL,
    NOME                     VARCHAR(60),
    CONSTRAINT PK_TABGRUPO PRIMARY KEY (GRUPO)
);

-- Application modalities of expenditure.
CREATE TABLE TABMODALIDADE (
    MODALIDADE               VARCHAR(2) NOT NULL,
    NOME                     VARCHAR(60),
    CONSTRAINT PK_TABMODALIDADE PRIMARY KEY (MODALIDADE)
);

-- Expenditure elements.
CREATE TABLE TABELEMENTO (
    ELEMENTO                 VARCHAR(2) NOT NULL,
    NOME                     VARCHAR(60),
    CONSTRAINT PK_TABELEMENTO PRIMARY KEY (ELEMENTO)
);

-- Expenditure classification C.G.MM.EE.DD and its court code.
CREATE TABLE TABCATEC (
    CATEGORIA                VARCHAR(1) NOT NULL,
    GRUPO                    VARCHAR(1) NOT NULL,
    MODALIDADE               VARCHAR(2) NOT NULL,
    ELEMENTO                 VARCHAR(2) NOT NULL,
    DESDOBRO                 VARCHAR(2) NOT NULL,
    COD_TCE                  VARCHAR(20),                    -- digits of the court code, first 6 = element, 7-8 = sub-element
    CATEC                    VARCHAR(12),                    -- C.G.MM.EE.DD, filled by TABCATEC_BIU when left empty
    NOME                     VARCHAR(60) NOT NULL,
    CONSTRAINT PK_TABCATEC PRIMARY KEY (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO)
);

-- The suite derives CATEC from the five key columns: the import of the court tables
-- appends rows without CATEC and later finds them by it, so a second import updates
-- instead of appending duplicates. An explicit CATEC is kept.
SET TERM ^ ;
CREATE TRIGGER TABCATEC_BIU FOR TABCATEC ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
    IF (NEW.CATEC IS NULL OR TRIM(NEW.CATEC) = '') THEN
        NEW.CATEC = NEW.CATEGORIA || '.' || NEW.GRUPO || '.' || NEW.MODALIDADE || '.' ||
                    NEW.ELEMENTO || '.' || NEW.DESDOBRO;
END^
SET TERM ; ^

-- Resource sources and their three-digit court code.
CREATE TABLE FONCODIGO (
    FONCODIGO                VARCHAR(4) NOT NULL,
    FONCODIGOTCE             VARCHAR(4),
    FONCODIGODESC            VARCHAR(250) NOT NULL,
    TIPO                     VARCHAR(1) NOT NULL,
    CONSTRAINT PK_FONCODIGO PRIMARY KEY (FONCODIGO)
);

-- Budget units. CODAUDESP is the fund identifier (1,2,3,4,9,0).
CREATE TABLE TABUNIDADE (
    PODER                    VARCHAR(2) NOT NULL,
    ORGAO                    VARCHAR(3) NOT NULL,
    UNIDADE                  VARCHAR(2) NOT NULL,
    CODLO                    VARCHAR(8),                     -- characters 3-4 organ, 5-6 unit
    NOME                     VARCHAR(60),
    CODAUDESP                INTEGER,
    CONSTRAINT PK_TABUNIDADE PRIMARY KEY (PODER, ORGAO, UNIDADE)
);

-- Descriptions of the extra-budgetary fiches.
CREATE TABLE EXTRA (
    FICHA                    INTEGER,
    DESCRICAO                VARCHAR(100)
);

-- ==============================================================================================
-- Treasury
-- ==============================================================================================

-- Ledger accounts: bank accounts, cash (BALCO 3111...) and applications (BALCO 3114...).
CREATE TABLE DESCON (
    CONTA                    INTEGER NOT NULL,
    EMPRESA                  INTEGER,
    BANCO                    VARCHAR(10),
    AGENCIA                  VARCHAR(10),
    CONTAC                   VARCHAR(20),
    TIPO                     VARCHAR(2),
    BALCO                    VARCHAR(20),
    TIPOAPLICMG              VARCHAR(2),                     -- spelled TipoAplicMG by the statements
    NOME_COMPLETO            VARCHAR(100),
    RECUR                    VARCHAR(100) CHARACTER SET NONE, -- legacy column without character set: holds Windows-1252 bytes
    DATA_ENCERRA             DATE,
    COD_RELACIONAMENTO_TCE   INTEGER,
    CONSTRAINT PK_DESCON PRIMARY KEY (CONTA)
);

-- Cash and bank ledger entries, source of the account balances.
CREATE TABLE ORDCAI (
    CONTA                    INTEGER,
    CREDI                    NUMERIC(14,2),
    DEBIT                    NUMERIC(14,2),
    DTLAN                    DATE
);

-- Transfers between ledger accounts.
CREATE TABLE TRANSFERENCIA (
    CONTAORIGEM              INTEGER,
    CONTADESTINO             INTEGER,
    VALOR                    NUMERIC(14,2),
    DTLAN                    DATE
);

-- ==============================================================================================
-- Revenue
-- ==============================================================================================

-- Local revenue codes and names.
CREATE TABLE RECTAB (
    CODRE                    VARCHAR(13) NOT NULL,
    NOMRE                    VARCHAR(100),
    CONSTRAINT PK_RECTAB PRIMARY KEY (CODRE)
);

-- Revenue fiches: budget (EXTRA N) and extra-budgetary (EXTRA S), with their court codes.
CREATE TABLE RECDIS (
    FICHA                    INTEGER NOT NULL,
    EMPRESA                  INTEGER,
    EXTRA                    CHAR(1),
    CODRE                    VARCHAR(13),
    COD_TCE                  VARCHAR(18),                    -- court revenue code, digits only
    FONCODIGO                VARCHAR(4),
    BALCO                    VARCHAR(20),
    TIPO_TCE                 VARCHAR(10),
    SUBTIPO_TCE              VARCHAR(10),
    DESC_SUBTIPO_TCE         VARCHAR(80),
    SUBTIPO2_TCE             VARCHAR(10),
    DESC_SUBTIPO2_TCE        VARCHAR(80),
    SUBTIPO3_TCE             VARCHAR(80),
    DESC_SUBTIPO3_TCE        VARCHAR(80),
    CONSTRAINT PK_RECDIS PRIMARY KEY (FICHA)
);

-- Budgeted revenue lines.
CREATE TABLE RECORC (
    CODRE                    VARCHAR(13),
    FICHA                    INTEGER,
    EMPRESA                  INTEGER,
    TOTOR                    NUMERIC(14,2),
    FONCODIGO                VARCHAR(4),
    COD_RELACIONAMENTO_TCE   INTEGER
);

-- Monthly revenue forecast per revenue code.
CREATE TABLE PREREC (
    CODRE                    VARCHAR(13),
    VJANEIRO                 NUMERIC(14,2),
    VFEVEREIRO               NUMERIC(14,2),
    VMARCO                   NUMERIC(14,2),
    VABRIL                   NUMERIC(14,2),
    VMAIO                    NUMERIC(14,2),
    VJUNHO                   NUMERIC(14,2),
    VJULHO                   NUMERIC(14,2),
    VAGOSTO                  NUMERIC(14,2),
    VSETEMBRO                NUMERIC(14,2),
    VOUTUBRO                 NUMERIC(14,2),
    VNOVEMBRO                NUMERIC(14,2),
    VDEZEMBRO                NUMERIC(14,2)
);

-- Revenue entries (receipts), a negative value is a reversal.
CREATE TABLE RECEIT (
    CONTA                    INTEGER,
    FICHA                    INTEGER,
    VAREC                    NUMERIC(14,2),
    DTLAN                    DATE,
    DTREC                    DATE,
    PKEMP                    INTEGER
);

-- ==============================================================================================
-- Expenditure
-- ==============================================================================================

-- Expenditure fiches: budget accounts, carried-over items (BALCO 3211...) and extra-budgetary fiches.
CREATE TABLE DESDIS (
    FICHA                    INTEGER NOT NULL,
    EMPRESA                  INTEGER,
    EXTRA                    CHAR(1),
    BALCO                    VARCHAR(20),
    RPROC                    CHAR(1),                        -- S processed, N not processed (carried-over items)
    PODER                    VARCHAR(2),
    ORGAO                    VARCHAR(3),
    UNIDADE                  VARCHAR(2),
    FUNCAO                   VARCHAR(2),
    SUBFUNCAO                VARCHAR(3),
    PROGRAMA                 VARCHAR(4),
    PROJATIV                 VARCHAR(4),
    CATEGORIA                VARCHAR(1),
    GRUPO                    VARCHAR(1),
    MODALIDADE               VARCHAR(2),
    ELEMENTO                 VARCHAR(2),
    DESDOBRO                 VARCHAR(2),
    FONCODIGO                VARCHAR(4),
    DOTAC                    NUMERIC(14,2),
    CREDITO                  VARCHAR(2),
    TIPO_TCE                 VARCHAR(10),
    SUBTIPO_TCE              VARCHAR(10),
    DESC_SUBTIPO_TCE         VARCHAR(80),
    SUBTIPO2_TCE             VARCHAR(10),
    DESC_SUBTIPO2_TCE        VARCHAR(80),
    SUBTIPO3_TCE             VARCHAR(80),
    DESC_SUBTIPO3_TCE        VARCHAR(80),
    CONSTRAINT PK_DESDIS PRIMARY KEY (FICHA)
);

-- Budgeted expenditure lines.
CREATE TABLE DESORC (
    PODER                    VARCHAR(2),
    ORGAO                    VARCHAR(3),
    UNIDADE                  VARCHAR(2),
    FUNCAO                   VARCHAR(2),
    SUBFUNCAO                VARCHAR(3),
    PROGRAMA                 VARCHAR(4),
    PROJATIV                 VARCHAR(4),
    CATEGORIA                VARCHAR(1),
    GRUPO                    VARCHAR(1),
    MODALIDADE               VARCHAR(2),
    ELEMENTO                 VARCHAR(2),
    DESDOBRO                 VARCHAR(2),
    EMPRESA                  INTEGER,
    FICHA                    INTEGER,
    DOTAC                    NUMERIC(14,2),
    FONCODIGO                VARCHAR(4),
    COD_RELACIONAMENTO_TCE   INTEGER
);

-- Decrees that open budget credits.
CREATE TABLE CADDECRETO (
    DECRETO                  VARCHAR(20) NOT NULL,
    LEI                      VARCHAR(20),
    DTLEI                    DATE,
    HISTORICO                VARCHAR(1000),
    DTLAN                    DATE,
    CONSTRAINT PK_CADDECRETO PRIMARY KEY (DECRETO)
);

-- Budget change postings (negative value = reduction).
CREATE TABLE DESALD (
    DECRETO                  VARCHAR(20),
    FICHA                    INTEGER,
    VALOR                    NUMERIC(14,2),
    IE                       CHAR(1),
    DTLAN                    DATE,
    NLANC                    INTEGER
);

-- Commitments and their movements: cancellations (AN, DA), reinforcements, carried-over movements.
CREATE TABLE DESPES (
    PKEMP                    INTEGER NOT NULL,
    PKEMPA                   INTEGER,                        -- the commitment this row cancels, reinforces or moves
    NEMPG                    INTEGER,
    DATAE                    DATE,
    TPEM                     VARCHAR(2),
    ELEMENTO                 VARCHAR(2),
    VADEM                    NUMERIC(14,2),
    VAPAG                    NUMERIC(14,2),
    DTPAG                    DATE,
    CODIF                    INTEGER,
    PRODU                    VARCHAR(1000) CHARACTER SET NONE, -- legacy column without character set: holds Windows-1252 bytes
    CONTRATO                 VARCHAR(20),
    LICIT                    VARCHAR(60),
    NUMLIC                   VARCHAR(20),
    REFORCO                  CHAR(1),
    FICHA                    INTEGER,
    FRC                      VARCHAR(4),
    CATEGORIA                VARCHAR(1),
    GRUPO                    VARCHAR(1),
    MODALIDADE               VARCHAR(2),
    DESDOBRO                 VARCHAR(2),
    CATEC                    VARCHAR(12),
    CATEC_ANT                VARCHAR(12),
    CODLO_ANT                VARCHAR(8),
    CFPRO_ANT                VARCHAR(20),
    CONSTRAINT PK_DESPES PRIMARY KEY (PKEMP)
);

-- Liquidations (positive VADEM) and their cancellations (negative VADEM, NUMSUBA = cancelled NUMSUB), read through VIEWLIQ.
CREATE TABLE DESLIQ (
    PKEMP                    INTEGER NOT NULL,
    NUMSUB                   INTEGER NOT NULL,
    NUMSUBA                  INTEGER,
    DATAE                    DATE,
    VADEM                    NUMERIC(14,2),
    DESCO                    NUMERIC(14,2),
    CONSTRAINT PK_DESLIQ PRIMARY KEY (PKEMP, NUMSUB)
);

-- Liquidations and their cancellations as the generators read them.
CREATE VIEW VIEWLIQ (PKEMP, DATAE, NUMSUB, NUMSUBA, VADEM, DESCO) AS
    SELECT PKEMP, DATAE, NUMSUB, NUMSUBA, VADEM, DESCO
    FROM DESLIQ;

-- Payment items of a commitment: the liquidation each one pays (NUMLIQ) and, for a cancellation, the cancelled item (NUMSUBA).
CREATE TABLE DESSUB (
    PKEMP                    INTEGER,
    NUMSUB                   INTEGER,
    NUMSUBA                  INTEGER,
    NUMLIQ                   INTEGER,
    VADEM                    NUMERIC(14,2),
    DATAE                    DATE
);

-- Retentions and deductions withheld from a payment item.
CREATE TABLE DESCSUB (
    PKEMP                    INTEGER,
    NUMSUB                   INTEGER,
    FICHA                    INTEGER,
    VALOR                    NUMERIC(14,2),
    COMP                     CHAR(1)
);

-- Payment orders (negative VALOR = cancellation).
CREATE TABLE ORDPAG (
    ORDPG                    INTEGER NOT NULL,
    ORDPGSEQ                 INTEGER,
    COMP                     CHAR(1),
    PRODU                    VARCHAR(1000) CHARACTER SET NONE, -- legacy column without character set: holds Windows-1252 bytes
    VALOR                    NUMERIC(14,2),
    DTPAG                    DATE,
    DATAE                    DATE,
    CODIF                    INTEGER,
    EMPRESA                  INTEGER,
    CONSTRAINT PK_ORDPAG PRIMARY KEY (ORDPG)
);

-- Payment order to payment item link.
CREATE TABLE SUBORD (
    ORDPG                    INTEGER,
    PKEMP                    INTEGER,
    NUMSUB                   INTEGER
);

-- Payment splits by paying account, with the bank document.
CREATE TABLE RATEIO_PAGAMENTO (
    ORDPG                    INTEGER,
    ORDPGSEQ                 INTEGER,
    PKEMP                    INTEGER,
    NEMPG                    INTEGER,
    NUMSUB                   INTEGER,
    CONTA                    INTEGER,
    VALOR                    NUMERIC(14,2),
    DTLAN                    DATE,
    EMPRESA                  INTEGER,
    TIPODOCFINAN             INTEGER,
    CHEQN                    VARCHAR(20)
);

-- ==============================================================================================
-- Suppliers
-- ==============================================================================================

-- Suppliers and creditors.
CREATE TABLE DESFOR (
    CODIF                    INTEGER NOT NULL,
    NOME                     VARCHAR(120),
    CODTIP                   VARCHAR(2),                     -- 01 = CNPJ, 02 = CPF
    INSMF                    VARCHAR(18),
    INEST                    VARCHAR(20),
    UF                       CHAR(2),
    NOM_FANT                 VARCHAR(250),
    INSCIM                   VARCHAR(20),
    CEPCI                    VARCHAR(60),                    -- name of the supplier town, despite the column name
    CEP                      VARCHAR(9),
    CONSTRAINT PK_DESFOR PRIMARY KEY (CODIF)
);

-- Supplier certificates (INSS, FGTS).
CREATE TABLE DESFORCRC (
    CODIF                    INTEGER,
    CODCRC                   INTEGER,
    DOCNUMCRC                VARCHAR(30),
    DATAEMICRC               DATE,
    DATAFIM                  DATE
);

-- Invoices attached to liquidations.
CREATE TABLE NOTA (
    PKEMP                    INTEGER,
    NUMSUB                   INTEGER,
    NOTA                     VARCHAR(20),
    SERIE                    VARCHAR(5),
    NFE_CHAVE_ACESSO         VARCHAR(60),
    NFE_AUTORIZACAO          VARCHAR(60),
    DTLAN                    DATE,
    DTVENC                   DATE,
    VALOR                    NUMERIC(14,2)
);

-- ==============================================================================================
-- Planning
-- ==============================================================================================

-- Budget parameters: the budget law (one row).
CREATE TABLE PARAMORC (
    LEI                      VARCHAR(20),
    DTLEI                    DATE,
    DTPUBLICACAO             DATE,
    PERCE                    NUMERIC(5,2)
);

-- Planning laws (PPA, LDO, ALT), read by column position, so column order matters.
CREATE TABLE PPA_CADASTRO (
    CODLEI                   INTEGER NOT NULL,               -- position 1: first sort key
    MODULO                   VARCHAR(3),
    ANOINI                   INTEGER,                        -- position 3: second sort key
    ANOFIM                   INTEGER,
    LEI                      VARCHAR(20),
    DTLEI                    DATE,
    DESCRICAO                VARCHAR(100),
    OBS                      VARCHAR(100),
    SITUACAO                 CHAR(1),
    CODLEI_ORIGEM            INTEGER,
    ANO_REFERENCIA           INTEGER,
    USUARIO                  VARCHAR(30),
    DTPUBL                   DATE,                           -- position 13: sort key of the LDO rows
    CONSTRAINT PK_PPA_CADASTRO PRIMARY KEY (CODLEI)
);

-- Programmes of the multi-year plan (TIPO_LANC IN = included after approval).
CREATE TABLE PPA_PROGRAMA (
    CODPROG                  INTEGER NOT NULL,
    PROGRAMA                 VARCHAR(4),
    TIPO_LANC                VARCHAR(2),
    CONSTRAINT PK_PPA_PROGRAMA PRIMARY KEY (CODPROG)
);

-- Yearly totals of a programme under a planning law.
CREATE TABLE PPA_METAS (
    CODPROG                  INTEGER,
    CODLEI                   INTEGER,
    ANO1                     NUMERIC(14,2),
    ANO2                     NUMERIC(14,2),
    ANO3                     NUMERIC(14,2),
    ANO4                     NUMERIC(14,2)
);

-- Programmes altered by a later law.
CREATE TABLE PPA_PROGALT (
    CODPROG                  INTEGER
);

-- Actions of the multi-year plan with their four-year goals and resources.
CREATE TABLE PPA_ACOES (
    EMPRESA                  INTEGER,
    ORGAO                    VARCHAR(3),
    UNIDADE                  VARCHAR(2),
    FUNCAO                   VARCHAR(2),
    SUBFUNCAO                VARCHAR(3),
    CODPROG                  INTEGER,
    PROJATIV                 VARCHAR(4),
    META1                    NUMERIC(14,2),
    META2                    NUMERIC(14,2),
    META3                    NUMERIC(14,2),
    META4                    NUMERIC(14,2),
    ANO1                     NUMERIC(14,2),
    ANO2                     NUMERIC(14,2),
    ANO3                     NUMERIC(14,2),
    ANO4                     NUMERIC(14,2)
);

-- Programme register.
CREATE TABLE TABPROGRAMA (
    PROGRAMA                 VARCHAR(4) NOT NULL,
    NOME                     VARCHAR(100),
    OBJETIVO                 VARCHAR(1000),
    CONSTRAINT PK_TABPROGRAMA PRIMARY KEY (PROGRAMA)
);

-- Action (project/activity) register.
CREATE TABLE TABPROJATIV (
    PROJATIV                 VARCHAR(4) NOT NULL,
    NOME                     VARCHAR(230),
    INDICADOR                VARCHAR(100),
    UNIDADE                  VARCHAR(30),
    CONSTRAINT PK_TABPROJATIV PRIMARY KEY (PROJATIV)
);

-- Actions included in the plan after its approval (columns as the inclusion file reads them).
CREATE TABLE TABACAO (
    CODIGOORGAO              VARCHAR(10),
    NFNUMERO                 VARCHAR(20),
    NFSERIE                  VARCHAR(5),
    TIPODOCUMENTO            VARCHAR(2),
    NRODOCUMENTO             VARCHAR(18),
    NOMECREDOR               VARCHAR(120),
    NROINSCESTADUAL          VARCHAR(20),
    NROINSCMUNICIPAL         VARCHAR(20),
    NOMEMUNICIPIO            VARCHAR(60),
    CEPMUNICIPIO             VARCHAR(9),
    UFCREDOR                 CHAR(2),
    NOTAFISCALELETRONICA     VARCHAR(1)
);

-- ==============================================================================================
-- Procurement
-- ==============================================================================================

-- Procurement processes.
CREATE TABLE CADLIC (
    NUMLIC                   VARCHAR(10) NOT NULL,
    EMPRESA                  INTEGER,
    ANO                      INTEGER,
    NUMERO                   VARCHAR(10),
    NUMPRO                   VARCHAR(10),
    PROCESSO                 VARCHAR(10),
    MODLIC                   VARCHAR(4),                     -- CC.., TO.., CO.., PP.., PE.. (bids), DIS. (waiver), INE. (not enforceable)
    REGISTROPRECO            CHAR(1),
    CHAMADAPUB               CHAR(1),
    DTENV                    DATE,
    DATAE                    DATE,
    DTPUB                    DATE,
    TIPOPUBL                 VARCHAR(50),
    DISCR7                   VARCHAR(50),
    ESPECIETCE               VARCHAR(2),
    DISCR                    VARCHAR(1000),
    OBRA                     CHAR(1),
    PRORROGACAO              VARCHAR(250),
    PRAZOEXTP                CHAR(1),
    PRAZOEX                  VARCHAR(10),
    DISCR9                   VARCHAR(250),
    DISCR10                  VARCHAR(10),                    -- validity of the price record, as text
    DECRETO                  VARCHAR(20),
    DTDECRETO                DATE,
    DTPUBDECRETO             DATE,
    COMP                     CHAR(1),
    VALOR1                   NUMERIC(14,2),
    DTHOM                    DATE,
    DTADJ                    DATE,
    PARECER                  CHAR(1),
    PARECERDT                DATE,
    PARECERRESP              VARCHAR(60),
    PARECERRESPTPDOC         CHAR(1),
    PARECERRESPDOC           VARCHAR(18),
    CONSTRAINT PK_CADLIC PRIMARY KEY (NUMLIC)
);

-- Items of a process.
CREATE TABLE CADPROLIC (
    NUMLIC                   VARCHAR(10),
    ITEM                     INTEGER,
    LOTELIC                  INTEGER,
    CADPRO                   VARCHAR(20),
    NUMORC                   INTEGER,
    VAMED1                   NUMERIC(15,4),
    QUAN1                    NUMERIC(15,4),
    CODCCUSTO                INTEGER,
    FICHA                    INTEGER
);

-- Lots of a process.
CREATE TABLE CADLOTELIC (
    NUMLIC                   VARCHAR(10)
);

-- Price quotations.
CREATE TABLE CADORC (
    NUMORC                   INTEGER NOT NULL,
    DTORC                    DATE,
    CONSTRAINT PK_CADORC PRIMARY KEY (NUMORC)
);

-- Product register.
CREATE TABLE CADEST (
    CADPRO                   VARCHAR(20) NOT NULL,
    DISC1                    VARCHAR(100),
    UNID1                    VARCHAR(10),
    TIPOPRO                  CHAR(1),
    TIPOCOMB                 CHAR(1),
    CONSTRAINT PK_CADEST PRIMARY KEY (CADPRO)
);

-- Cost centres (one per vehicle carries its plate).
CREATE TABLE CENTROCUSTO (
    CODCCUSTO                INTEGER NOT NULL,
    ORGAO                    VARCHAR(3),
    UNIDADE                  VARCHAR(2),
    PODER                    VARCHAR(2),
    EMPRESA                  INTEGER,
    PLACA                    VARCHAR(10),
    CONSTRAINT PK_CENTROCUSTO PRIMARY KEY (CODCCUSTO)
);

-- Invited and participating suppliers of a process.
CREATE TABLE PROLIC (
    NUMLIC                   VARCHAR(10),
    CODIF                    INTEGER,
    STATUS                   CHAR(1),
    CODCRC_FGTS              INTEGER,
    CODCRC_INSS              INTEGER
);

-- Prices quoted per supplier and item (SUBEM 1 = winner).
CREATE TABLE CADPRO (
    NUMLIC                   VARCHAR(10),
    CODIF                    INTEGER,
    ITEM                     INTEGER,
    CADPRO                   VARCHAR(20),
    SUBEM                    INTEGER,
    VAUN1                    NUMERIC(15,4),
    QUAN1                    NUMERIC(15,4),
    MARCA                    VARCHAR(50),
    STATUS                   VARCHAR(1),
    MOTIVO                   VARCHAR(100)
);

-- Price-registration items.
CREATE TABLE REGPRECO (
    NUMLIC                   VARCHAR(10),
    CADPRO                   VARCHAR(20),
    ITEM                     INTEGER,
    DTPRAZO                  DATE,
    VAUN1                    NUMERIC(15,4),
    QUAN1                    NUMERIC(15,4)
);

-- Amount reserved on a budget account for a process.
CREATE TABLE CADPRO_FICHA_PREVISTA (
    NUMLIC                   VARCHAR(10),
    FICHA                    INTEGER,
    VALOR                    NUMERIC(14,2)
);

-- Procurement committees and their appointment act.
CREATE TABLE COMISSAO (
    CODCOMISS                INTEGER NOT NULL,
    TIPO                     CHAR(1),
    PORTARIA                 VARCHAR(20),
    DATA                     DATE,
    DT_INI_PI                DATE,
    DT_FIM_PI                DATE,
    CONSTRAINT PK_COMISSAO PRIMARY KEY (CODCOMISS)
);

-- Committee of a process.
CREATE TABLE LICITCOMISS (
    NUMLIC                   VARCHAR(10),
    CODCOMISS                INTEGER
);

-- Committee members.
CREATE TABLE MEMBROS (
    CODCOMISS                INTEGER,
    CODIGO                   INTEGER,
    CPF                      VARCHAR(14),
    NOME                     VARCHAR(100),
    CARGO                    VARCHAR(30),
    CARGOTP                  VARCHAR(30)
);

-- Link from the procurement number of a commitment to the process.
CREATE TABLE CADLICITACAO (
    NLICITACAO               VARCHAR(20),
    NUMLIC                   VARCHAR(10)
);

-- ==============================================================================================
-- Contracts
-- ==============================================================================================

-- Contracts.
CREATE TABLE CONTRATOS (
    CODIGO                   VARCHAR(20) NOT NULL,
    EMPRESA                  INTEGER,
    DTASSI                   DATE,
    CODIF                    INTEGER,
    RESPON                   VARCHAR(60),
    RESPON_DOC               VARCHAR(18),
    NPROLI                   VARCHAR(20),
    TIPOCO                   VARCHAR(2),                     -- object nature, two digits (04 and 05 carry no items)
    OBJETO                   VARCHAR(1000),
    OBJETI                   VARCHAR(1000),
    VIGENI                   DATE,
    VIGENF                   DATE,
    VALCON                   NUMERIC(14,2),
    REGEXE                   CHAR(1),
    FORPAG                   VARCHAR(500),
    MULTA_RESCISORIA         VARCHAR(250),
    MULTA_INADIMPLENCIA      VARCHAR(250),
    GARANT                   VARCHAR(2),
    DTPUBL                   DATE,
    VEICPUB                  VARCHAR(50),
    TIPOANU                  CHAR(1),
    DTANULA                  DATE,
    CONSTRAINT PK_CONTRATOS PRIMARY KEY (CODIGO)
);

-- Budget allocations of a contract.
CREATE TABLE CONTRATOS_DOTACAO (
    CONTRATO                 VARCHAR(20),
    CODLO                    VARCHAR(8),
    CFPRO                    VARCHAR(20),                    -- FF.SSS.PPPP.AAAA. (function, subfunction, programme, action, each followed by a separator)
    FICHA                    INTEGER
);

-- Contract amendments.
CREATE TABLE CONTRATOSADITAMENTO (
    CONTRATO                 VARCHAR(20),
    TERMO                    INTEGER,
    DTLAN                    DATE,
    VALOR                    NUMERIC(14,2),
    DESCRICAO                VARCHAR(250),
    DATAENCERRAMENTO         DATE,
    DTPUBLICACAO             DATE,
    VEIC_PUBLICACAO          VARCHAR(50)
);

-- ==============================================================================================
-- Fleet
-- ==============================================================================================

-- Vehicle makes.
CREATE TABLE VEICULO_MARCA (
    CODIGO_MAR               INTEGER NOT NULL,
    DESCRICAO_MAR            VARCHAR(50),
    CONSTRAINT PK_VEICULO_MARCA PRIMARY KEY (CODIGO_MAR)
);

-- Vehicle assignment to an entity.
CREATE TABLE DESTINO (
    COD                      INTEGER NOT NULL,
    EMPRESA                  INTEGER,
    CONSTRAINT PK_DESTINO PRIMARY KEY (COD)
);

-- Vehicles and equipment.
CREATE TABLE VEICULO (
    PLACA                    VARCHAR(10) NOT NULL,
    CODIGO_TIPO_VEI          INTEGER,
    CODIGO_MARCA_VEI         INTEGER,
    MODELO                   VARCHAR(50),
    ANO                      VARCHAR(4),
    CHASSI                   VARCHAR(30),
    RENAVAM                  VARCHAR(20),
    DESTINO                  INTEGER,
    HORIMETRO                CHAR(1),
    KMINICIAL                INTEGER,
    TPBAIXA                  CHAR(1),
    NOTAEXPBAIXA             VARCHAR(100),
    DTBAIXA                  DATE,
    BAIXADO                  CHAR(1),
    CONSTRAINT PK_VEICULO PRIMARY KEY (PLACA)
);

-- Material requisitions.
CREATE TABLE REQUI (
    REQUI                    INTEGER NOT NULL,
    NEMPG_REQUI              INTEGER,
    PKEMP_REQUI              INTEGER,
    DTPAG                    DATE,
    CONSTRAINT PK_REQUI PRIMARY KEY (REQUI)
);

-- Requisition items (fuel, parts, services) per vehicle.
CREATE TABLE ICADREQ (
    REQUI                    INTEGER,
    CADPRO                   VARCHAR(20),
    PLACA                    VARCHAR(10),
    CODCCUSTO                INTEGER,
    QUAN2                    NUMERIC(15,4),
    VATO2                    NUMERIC(14,2),
    KM                       INTEGER
);

-- Gate log of vehicle trips.
CREATE TABLE PORTARIA (
    PLACA                    VARCHAR(10),
    SAIDA                    DATE,
    ENTRADA                  DATE,
    ESCOLA                   VARCHAR(60),
    LOCAL                    VARCHAR(60)
);

-- ==============================================================================================
-- Reference tables
-- ==============================================================================================

-- Municipalities by state.
CREATE TABLE TABMUNICIPIO (
    UF                       CHAR(2),
    COCEP                    VARCHAR(9),
    NOME                     VARCHAR(60)
);

-- ==============================================================================================
-- Procedures
-- ==============================================================================================

-- Revenue by budget fiche for a period: updated forecast, collected in the period and
-- collected earlier in the same year. Called as RECEITA_NIVEL(first day, last day). Text
-- arguments in the form mm/dd/yyyy are converted to dates by the database.
SET TERM ^ ;
CREATE PROCEDURE RECEITA_NIVEL (DATA_INICIAL DATE, DATA_FINAL DATE)
RETURNS (
    FICHA        INTEGER,
    N7           VARCHAR(20),
    NOME7        VARCHAR(100),
    ORCADA_ATUAL NUMERIC(14,2),
    MES          NUMERIC(14,2),
    ANTERIOR     NUMERIC(14,2))
AS
DECLARE VARIABLE INICIO_ANO DATE;
BEGIN
    INICIO_ANO = CAST(EXTRACT(YEAR FROM DATA_INICIAL) || '-01-01' AS DATE);
    FOR SELECT RD.FICHA, RD.CODRE, RT.NOMRE
        FROM RECDIS RD
        LEFT JOIN RECTAB RT ON RT.CODRE = RD.CODRE
        WHERE COALESCE(RD.EXTRA, 'N') <> 'S'
        ORDER BY RD.CODRE, RD.FICHA
        INTO :FICHA, :N7, :NOME7
    DO
    BEGIN
        SELECT COALESCE(SUM(RC.TOTOR), 0) FROM RECORC RC
        WHERE RC.FICHA = :FICHA
        INTO :ORCADA_ATUAL;

        SELECT COALESCE(SUM(R.VAREC), 0) FROM RECEIT R
        WHERE R.FICHA = :FICHA AND R.DTLAN BETWEEN :DATA_INICIAL AND :DATA_FINAL
        INTO :MES;

        SELECT COALESCE(SUM(R.VAREC), 0) FROM RECEIT R
        WHERE R.FICHA = :FICHA AND R.DTLAN >= :INICIO_ANO AND R.DTLAN < :DATA_INICIAL
        INTO :ANTERIOR;

        SUSPEND;
    END
END^
SET TERM ; ^

COMMIT;
