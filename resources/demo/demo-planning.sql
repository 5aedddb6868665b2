-- Demo municipality, planning instruments and programme inclusion: what the planning
-- delivery and the programme-inclusion delivery find beyond the plan of demo-data.sql,
-- so that each of their checks has a case. Runs after demo-data.sql; written in UTF-8.

-- An intermunicipal consortium the city hall keeps the books of: registered without
-- entity type, court organ code or head, and budgeting one unit that has no name.
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP)
VALUES (4, 'CONSÓRCIO INTERMUNICIPAL DE SAÚDE DO LESTE', NULL, NULL, NULL);
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('02', '07', '01', '020701', NULL, 0);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO, DOTAC, CREDITO)
VALUES (90, 4, 'N', NULL, NULL, '02', '07', '01', '10', '302', '0004', '2005', '3', '3', '71', '70', '00', '0100', 0.00, NULL);

-- The previous plan (2022-2025), registered without its law; and the guidelines bill
-- for 2027, still without law, date or publication.
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DESCRICAO, OBS, SITUACAO, CODLEI_ORIGEM, ANO_REFERENCIA, USUARIO, DTPUBL)
VALUES (5, 'PPA', 2022, 2025, NULL, NULL, 'PLANO PLURIANUAL 2022-2025', 'Lei não digitalizada', 'E', NULL, 2022, 'CONTABILIDADE', NULL);
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DESCRICAO, OBS, SITUACAO, CODLEI_ORIGEM, ANO_REFERENCIA, USUARIO, DTPUBL)
VALUES (6, 'LDO', 2027, 2027, NULL, NULL, 'PROJETO DE LDO PARA 2027 (EM TRAMITAÇÃO)', NULL, 'P', NULL, 2027, 'CONTABILIDADE', NULL);

-- The included programme 0006 gains an action that is not in the action register yet.
INSERT INTO PPA_ACOES (EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, CODPROG, PROJATIV, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4)
VALUES (1, '03', '01', '04', '126', 6, '2099', 0.00, 10.00, 15.00, 20.00, 0.00, 12000.00, 14000.00, 16000.00);
