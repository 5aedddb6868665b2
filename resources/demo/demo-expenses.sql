-- Demo municipality, expenditure execution: movements that give every commitment,
-- liquidation and payment-cancellation file content in January and February 2026 and
-- show the cases those files must handle. Runs after demo-data.sql; written in UTF-8.

-- A second amendment of the fuel contract 012/2026: its commitment (2, January) is still
-- sent once, with the contract's latest amendment.
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN, VALOR, DESCRICAO, DATAENCERRAMENTO, DTPUBLICACAO, VEIC_PUBLICACAO)
VALUES ('012/2026', 2, '2026-02-20', 3000.00, 'ACRÉSCIMO DE 4% NO QUANTITATIVO DE ÓLEO DIESEL; REPACTUAÇÃO DE PREÇOS', '2026-12-31', '2026-02-21', 'Quadro de avisos da Prefeitura');

-- January: the consulting service of commitment 4 was liquidated and the liquidation
-- cancelled the same month, because the service was not provided (the commitment itself
-- is cancelled in March).
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM, DESCO) VALUES (4, 1, NULL, '2026-01-22', 3200.00, 0.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM, DESCO) VALUES (4, 2, 1, '2026-01-27', -3200.00, 0.00);

-- January: part of the payroll paid by order 1001 came back (a dismissed employee's
-- salary): payment order 1018 cancels 1.200,00 of item 1/1.
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR, DTPAG, DATAE, CODIF, EMPRESA)
VALUES (1018, 18, 'S', 'ESTORNO DE PAGAMENTO; SALÁRIO DEVOLVIDO POR SERVIDOR EXONERADO', -1200.00, '2026-01-30', '2026-01-30', 5, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (1018, 1, 4);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM, DATAE) VALUES (1, 4, 1, 1, -1200.00, '2026-01-30');
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN)
VALUES (1018, 18, 1, 1, 4, 1001, -1200.00, '2026-01-30', 1, 6, 'TED000130E');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (1001, 0, -1200.00, '2026-01-30');

-- February: the school-meals supplier returns 150,00 paid in excess on commitment 3,
-- which has two liquidations, both paid (3/1 by order 1004, 3/2 by order 1015). The
-- return is a 'DA' commitment with its own negative liquidation.
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, VAPAG, DTPAG, CODIF, PRODU, CONTRATO, LICIT, NUMLIC, REFORCO, FICHA, FRC, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO, CATEC)
VALUES (19, 3, 19, '2026-02-28', 'DA', '30', -150.00, -150.00, '2026-02-28', 6,
    'DEVOLUÇÃO DE VALOR PAGO A MAIOR NA NF 871' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'GUIA DE RECOLHIMENTO Nº 12/2026',
    NULL, NULL, NULL, NULL, 6, '0101', '3', '3', '90', '07', '3.3.90.30.07');
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM, DESCO) VALUES (19, 1, NULL, '2026-02-28', -150.00, 0.00);

COMMIT;
