-- Demo municipality, budget lines of the planning delivery: what the expenditure,
-- revenue and collection-goal files find beyond the budget of demo-data.sql, so
-- that each of their checks has a case. Runs after demo-data.sql; written in UTF-8.
-- The LDO annexes (fiscal goals and risks) are LDOMETAS.XML and LDORISCO.XML,
-- copied into the year's data folder.

-- Office supplies of the mayor's office paid from "other unbound resources", whose
-- court source code has two digits only; the line shares its expenditure key
-- (and so its court code) with fiche 2.
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO, DOTAC, CREDITO)
VALUES (91, 1, 'N', NULL, NULL, '02', '02', '01', '04', '122', '0002', '2002', '3', '3', '90', '30', '00', '0190', 15000.00, NULL);
INSERT INTO DESORC (PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, EMPRESA, FICHA, DOTAC, FONCODIGO)
VALUES ('02', '02', '01', '04', '122', '0002', '2002', '3', '3', '90', '30', '00', 1, 91, 15000.00, '0190');

-- Income of the bank deposits of the same source, on a second fiche of the revenue
-- code of fiche 105.
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO, BALCO) VALUES (111, 1, 'N', '1325010100', '13250100', '0190', NULL);
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO) VALUES ('1325010100', 111, 1, 3000.00, '0190');

-- The chamber forecasts income of its own deposits on a fiche that is missing from
-- the revenue fiches: no court item and so no court name.
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO) VALUES ('1325010100', 120, 2, 500.00, '0100');
