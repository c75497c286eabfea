-- GPS log records as project files keep them: the 64-bit fix time (100 ns since
-- 1601-01-01 UTC) split into two signed 32-bit INT columns, the LOW half in fGPSTime1
-- and the HIGH half in fGPSTime2. Applied to a new, empty version 12 database.
--
-- 1: 2009-06-15 12:00:00 UTC = 0x01C9EDB0CF04E000: low 0xCF04E000 (negative as int32)
INSERT INTO GPSLog VALUES (1, 0, -821764096, 30010800, 12.5);
-- 2: 2009-06-15 12:00:01 UTC, low half written as an unsigned number by another program
INSERT INTO GPSLog VALUES (2, 0, 3483203200, 30010800, 0.25);
-- 3: 2023-11-14 22:13:20 UTC = 0x01DA1747C66D0000
INSERT INTO GPSLog VALUES (3, 0, -965935104, 31070023, 3.0);
UPDATE QJ_QORVLib SET fObjNo = 3 WHERE fUserType = 17;
