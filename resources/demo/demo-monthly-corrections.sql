-- Monthly rows of the demo municipality that need correcting, so that the revenue,
-- budget-change, extra-budgetary, carried-over, invoice and fleet files each show what
-- their validation log reports: a collection on a revenue fiche without court code, a
-- decree registered without number under a law without number, a budget change on a
-- fiche whose classification and resource source have no court code, an extra-budgetary
-- item naming a payment order that was never registered, a carried-over movement that
-- names no commitment, an invoice of a liquidation that does not exist and a vehicle of
-- an unregistered brand.
--
-- Written in UTF-8, like the base script.

-- Fines collected in February on fiche 109, still without court code (REC).
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC, PKEMP) VALUES (1001, 109, 320.00, '2026-02-18', '2026-02-18', NULL);
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (1001, 320.00, 0.00, '2026-02-18');

-- The March posting under decree "0" is registered with law "0" (LAO).
INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, HISTORICO, DTLAN)
VALUES ('0', '0', NULL, 'Suplementação lançada sem o número do decreto', '2026-03-12');

-- Urban cleaning: a new fiche without initial appropriation, classified 3.3.90.30.99 (no
-- court code yet) and paid from source 0199 (no court code), opened by decree 015/2026
-- (LAO, AOC).
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO, DOTAC, CREDITO)
VALUES (19, 1, 'N', NULL, NULL, '02', '06', '01', '15', '452', '0005', '2006', '3', '3', '90', '30', '99', '0199', 0.00, 'ES');
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES ('015/2026', 19, 4000.00, '2', '2026-02-06', 9);

-- The INSS paid over in February names a second item, for order 1999, which was never
-- registered (EXT).
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM, DATAE) VALUES (60, 2, NULL, NULL, 0.00, '2026-02-10');
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (1999, 60, 2);

-- A February cancellation on the processed carried-over fiche 30 posted without the
-- commitment it cancels (RSP).
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, VAPAG, DTPAG, CODIF, PRODU, CONTRATO, LICIT, NUMLIC, REFORCO, FICHA, FRC, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO, CATEC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
VALUES (79, NULL, 79, '2026-02-27', 'AN', '30', -50.00, NULL, NULL, 1, 'CANCELAMENTO DE RESTOS A PAGAR SEM O EMPENHO DE ORIGEM', NULL, NULL, NULL, NULL, 30, '0100',
    '3', '3', '90', '00', '3.3.90.30.00', '3.3.90.30.00', '01020601', '15.452.0005.2006');

-- An invoice typed against liquidation 9 of commitment 2, which does not exist (NTF).
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, NFE_CHAVE_ACESSO, NFE_AUTORIZACAO, DTLAN, DTVENC, VALOR)
VALUES (2, 9, '000000004702', '1', NULL, NULL, '2026-02-23', '2026-03-25', 450.00);

-- A brush cutter registered without its brand (CVC).
INSERT INTO VEICULO (PLACA, CODIGO_TIPO_VEI, CODIGO_MARCA_VEI, MODELO, ANO, CHASSI, RENAVAM, DESTINO, HORIMETRO, KMINICIAL, TPBAIXA, NOTAEXPBAIXA, DTBAIXA, BAIXADO)
VALUES ('RCD0001', 8, NULL, 'ROÇADEIRA COSTAL', '2023', 'RC2023000117', NULL, 1, 'S', 0, NULL, NULL, NULL, 'N');
