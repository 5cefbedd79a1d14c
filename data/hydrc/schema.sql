-- The design tables ("Hydrc.db"). The first word of each column's type is the field type the
-- program sees (BOOLEAN, BYTE, INTEGER 16-bit, LONG, CURRENCY, SINGLE, DOUBLE, DATE, TEXT,
-- LONGBINARY, MEMO). The program's index "X" of table "T" is the SQLite index "T_X"; its
-- columns are the index's key fields in order. Lengths in metres unless noted, thicknesses and
-- return-wall dimensions in millimetres.

-- Catchment constant of the Inglis-type formula by catchment area (square miles).
CREATE TABLE Catchment (Arec LONG NOT NULL, Constt LONG NOT NULL);
CREATE UNIQUE INDEX Catchment_Arec ON Catchment (Arec);

-- Vertical clearance (m) from a discharge (cubic metres per second) upward.
CREATE TABLE Clerance (Disc DOUBLE NOT NULL, Clrn SINGLE NOT NULL);
CREATE UNIQUE INDEX Clerance_Disc ON Clerance (Disc);

-- Slab thickness (mm) at centre / edge by span, one pair per lane type.
CREATE TABLE SlabThk (
  Span SINGLE NOT NULL,
  sc LONG NOT NULL, se LONG NOT NULL, IC LONG NOT NULL, IE LONG NOT NULL,
  tc LONG NOT NULL, TE LONG NOT NULL, bc LONG NOT NULL, BE LONG NOT NULL);
CREATE UNIQUE INDEX SlabThk_Span ON SlabThk (Span);

-- Opened at start-up, never read.
CREATE TABLE Abutment (Span SINGLE, Hgt SINGLE);

-- Standard pier, chosen by a query on lane code, strata code and span.
CREATE TABLE Pier (
  Lane TEXT NOT NULL, Ste TEXT NOT NULL, Spn INTEGER NOT NULL, Vel SINGLE NOT NULL,
  Hgt INTEGER NOT NULL,
  Bat INTEGER NOT NULL, tw SINGLE NOT NULL, FL SINGLE NOT NULL, FB SINGLE NOT NULL,
  FD SINGLE NOT NULL);

-- Slab thickness (mm) of the new standard by type, clear width and span.
CREATE TABLE NSlab (Type TEXT NOT NULL, Width SINGLE NOT NULL, Span SINGLE NOT NULL,
                    Thk LONG NOT NULL);
CREATE UNIQUE INDEX NSlab_TWS ON NSlab (Type, Width, Span);

CREATE TABLE NAbutment (
  Type TEXT NOT NULL, Span INTEGER NOT NULL, Hgt INTEGER NOT NULL,
  h1 SINGLE NOT NULL, h2 SINGLE NOT NULL, n INTEGER NOT NULL, b SINGLE NOT NULL,
  d SINGLE NOT NULL, x1 SINGLE NOT NULL, x2 SINGLE NOT NULL);
CREATE UNIQUE INDEX NAbutment_TSH ON NAbutment (Type, Span, Hgt);

-- Mass-concrete pier of a submersible bridge.
CREATE TABLE NPccPier (
  Type TEXT NOT NULL, Width SINGLE NOT NULL, Span INTEGER NOT NULL, Hgt INTEGER NOT NULL,
  Vel INTEGER NOT NULL,
  a SINGLE NOT NULL, b SINGLE NOT NULL, cc SINGLE NOT NULL, d SINGLE NOT NULL,
  D1 SINGLE NOT NULL, e SINGLE NOT NULL, e1 SINGLE NOT NULL, g SINGLE NOT NULL,
  n INTEGER NOT NULL, f SINGLE NOT NULL, j SINGLE NOT NULL);
CREATE UNIQUE INDEX NPccPier_TWSHV ON NPccPier (Type, Width, Span, Hgt, Vel);

-- Raft (sought, not read); thickness in mm, cut-off depths and aprons in m.
CREATE TABLE NRaft (
  Sr INTEGER NOT NULL, Span INTEGER NOT NULL, Hgt INTEGER NOT NULL,
  RaftThk LONG NOT NULL, CutUS SINGLE NOT NULL, CutDS SINGLE NOT NULL,
  ApronUS SINGLE NOT NULL, ApronDS SINGLE NOT NULL);
CREATE UNIQUE INDEX NRaft_SSH ON NRaft (Sr, Span, Hgt);

-- RCC wall pier with cap.
CREATE TABLE NPier (
  Type TEXT NOT NULL, Width SINGLE NOT NULL, Span INTEGER NOT NULL, Hgt INTEGER NOT NULL,
  Vel INTEGER NOT NULL,
  a SINGLE NOT NULL, b SINGLE NOT NULL, cc SINGLE NOT NULL, d SINGLE NOT NULL,
  e SINGLE NOT NULL, e1 SINGLE NOT NULL, g SINGLE NOT NULL, L SINGLE NOT NULL,
  f SINGLE NOT NULL, G1 SINGLE NOT NULL, G2 SINGLE NOT NULL);
CREATE UNIQUE INDEX NPier_TWSHV ON NPier (Type, Width, Span, Hgt, Vel);

-- RCC cantilever return wall by safe bearing capacity (t/m2) and height; dimensions in mm.
CREATE TABLE NRetWall (
  SBC SINGLE NOT NULL, Hgt INTEGER NOT NULL,
  b LONG NOT NULL, c LONG NOT NULL, d LONG NOT NULL, e LONG NOT NULL, f LONG NOT NULL,
  g LONG NOT NULL, h LONG NOT NULL, i LONG NOT NULL, n LONG NOT NULL);
CREATE UNIQUE INDEX NRetWall_SH ON NRetWall (SBC, Hgt);

-- What the rows are.
CREATE TABLE About (Name TEXT NOT NULL, Value MEMO TEXT);
CREATE UNIQUE INDEX About_Name ON About (Name);
