-- Builds Hydrc.db from schema.sql and the CSV files of this folder (run in this folder):
--   sqlite3 -batch -bail Hydrc.db ".read load.sql"
.bail on
.read schema.sql
BEGIN;
.import --csv --skip 1 Catchment.csv Catchment
.import --csv --skip 1 Clerance.csv Clerance
.import --csv --skip 1 SlabThk.csv SlabThk
.import --csv --skip 1 Pier.csv Pier
.import --csv --skip 1 NSlab.csv NSlab
.import --csv --skip 1 NAbutment.csv NAbutment
.import --csv --skip 1 NPccPier.csv NPccPier
.import --csv --skip 1 NRaft.csv NRaft
.import --csv --skip 1 NPier.csv NPier
.import --csv --skip 1 NRetWall.csv NRetWall
.import --csv --skip 1 About.csv About
COMMIT;
