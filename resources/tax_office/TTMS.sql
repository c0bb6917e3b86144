-- The tax office's seasonal file as an SQLite database: the tables and columns of the tax
-- administration's template, with the types mapped as follows.
--   autoincrement            INTEGER PRIMARY KEY AUTOINCREMENT
--   text(n)                  TEXT CHECK (length <= n characters)
--   word                     INTEGER CHECK (0 to 65535)
--   integer, number, decimal INTEGER
--   GUID, memo               TEXT
--   yes/no                   INTEGER NOT NULL DEFAULT 0
-- A TTMS.sql in the program's working folder is used in place of this one.

-- The taxpayer, one row per file.
CREATE TABLE Moshakhasat (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  companyNameField TEXT CHECK (length(companyNameField) <= 255),
  oldEconomicNoField TEXT CHECK (length(oldEconomicNoField) <= 16),
  newEconomicNoField TEXT CHECK (length(newEconomicNoField) <= 20),
  nationalCodeField TEXT CHECK (length(nationalCodeField) <= 11),
  taxPayerTypeField TEXT CHECK (length(taxPayerTypeField) <= 1),
  postalCodeField TEXT CHECK (length(postalCodeField) <= 10),
  countryField TEXT CHECK (length(countryField) <= 255),
  telCodeField TEXT CHECK (length(telCodeField) <= 10),
  telNoField TEXT CHECK (length(telNoField) <= 50),
  faxNoField TEXT CHECK (length(faxNoField) <= 50),
  registrationNoField TEXT CHECK (length(registrationNoField) <= 13),
  hozehField TEXT CHECK (length(hozehField) <= 7),
  Address TEXT CHECK (length(Address) <= 70),
  ShahrCode INTEGER,
  EdareKolCode INTEGER CHECK (EdareKolCode BETWEEN 0 AND 65535),
  UserName TEXT CHECK (length(UserName) <= 20),
  Band INTEGER CHECK (Band BETWEEN 0 AND 65535),
  SabteNam INTEGER CHECK (SabteNam BETWEEN 0 AND 65535),
  MoadyName TEXT CHECK (length(MoadyName) <= 250),
  Tabeiat INTEGER,
  MobileNo TEXT
);

-- Season headers of sales and purchases.
CREATE TABLE Foroush (
  Code TEXT,
  HCFaslTypeCode INTEGER CHECK (HCFaslTypeCode BETWEEN 0 AND 65535),
  HCYearCode INTEGER,
  IsSent INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE Kharid (
  Code TEXT,
  HCFaslTypeCode INTEGER CHECK (HCFaslTypeCode BETWEEN 0 AND 65535),
  HCYearCode INTEGER,
  IsSent INTEGER NOT NULL DEFAULT 0
);

-- Sales: one row per contract, the owner as buyer.
CREATE TABLE Foroush_Detail (
  Radif INTEGER PRIMARY KEY AUTOINCREMENT,
  KalaKhadamatName TEXT CHECK (length(KalaKhadamatName) <= 100),
  KalaCode INTEGER,
  BargashtType INTEGER NOT NULL DEFAULT 0,
  Price TEXT CHECK (length(Price) <= 19),
  MaliatArzeshAfzoodeh TEXT CHECK (length(MaliatArzeshAfzoodeh) <= 19),
  AvarezArzeshAfzoodeh TEXT CHECK (length(AvarezArzeshAfzoodeh) <= 19),
  HCKharidarTypeCode INTEGER CHECK (HCKharidarTypeCode BETWEEN 0 AND 65535),
  KharidarPostCode TEXT CHECK (length(KharidarPostCode) <= 10),
  KharidarPerCityCode TEXT CHECK (length(KharidarPerCityCode) <= 10),
  KharidarTell TEXT CHECK (length(KharidarTell) <= 50),
  KharidarAddress TEXT CHECK (length(KharidarAddress) <= 70),
  KharidarName TEXT CHECK (length(KharidarName) <= 50),
  KharidarLastNameSherkatName TEXT CHECK (length(KharidarLastNameSherkatName) <= 100),
  KharidarEconomicNO TEXT CHECK (length(KharidarEconomicNO) <= 16),
  KharidarNationalCode TEXT CHECK (length(KharidarNationalCode) <= 11),
  HCKharidarType1Code INTEGER CHECK (HCKharidarType1Code BETWEEN 0 AND 65535),
  KharidarHozeh INTEGER,
  StateCode INTEGER CHECK (StateCode BETWEEN 0 AND 65535),
  CityCode INTEGER,
  IsSent INTEGER NOT NULL DEFAULT 0,
  Sarjam INTEGER NOT NULL DEFAULT 0,
  TempKey TEXT
);

-- Purchases: one row per contract, the applicant in the seller's columns.
CREATE TABLE Kharid_Detail (
  Radif INTEGER PRIMARY KEY AUTOINCREMENT,
  KalaKhadamatName TEXT CHECK (length(KalaKhadamatName) <= 100),
  KalaCode INTEGER,
  BargashtType INTEGER NOT NULL DEFAULT 0,
  Price TEXT CHECK (length(Price) <= 19),
  MaliatArzeshAfzoodeh TEXT CHECK (length(MaliatArzeshAfzoodeh) <= 19),
  AvarezArzeshAfzoodeh TEXT CHECK (length(AvarezArzeshAfzoodeh) <= 19),
  ForoushandePostCode TEXT CHECK (length(ForoushandePostCode) <= 10),
  ForoushandePerCityCode TEXT CHECK (length(ForoushandePerCityCode) <= 10),
  ForoushandeTell TEXT CHECK (length(ForoushandeTell) <= 50),
  ForoushandeAddress TEXT CHECK (length(ForoushandeAddress) <= 70),
  ForoushandeName TEXT CHECK (length(ForoushandeName) <= 50),
  ForoushandeLastNameSherkatName TEXT CHECK (length(ForoushandeLastNameSherkatName) <= 100),
  ForoushandeEconomicNO TEXT CHECK (length(ForoushandeEconomicNO) <= 16),
  ForoushandeNationalCode TEXT CHECK (length(ForoushandeNationalCode) <= 11),
  HCForoushandeTypeCode INTEGER CHECK (HCForoushandeTypeCode BETWEEN 0 AND 65535),
  ForoushandeHozeh INTEGER,
  StateCode INTEGER CHECK (StateCode BETWEEN 0 AND 65535),
  CityCode INTEGER,
  IsSent INTEGER NOT NULL DEFAULT 0,
  Sarjam INTEGER NOT NULL DEFAULT 0,
  TempKey TEXT,
  HCForoushandeType1Code INTEGER CHECK (HCForoushandeType1Code BETWEEN 0 AND 65535)
);

-- Refusals and contracts: part of the template, never filled by the program.
CREATE TABLE Emtenae (
  Code TEXT,
  HCMounthTypeCode INTEGER CHECK (HCMounthTypeCode BETWEEN 0 AND 65535),
  HCYearCode INTEGER,
  IsSent INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE Emtenae_Detail (
  Radif INTEGER PRIMARY KEY AUTOINCREMENT,
  Code TEXT
);

CREATE TABLE Gharardad (
  Code TEXT,
  HCFaslTypeCode INTEGER CHECK (HCFaslTypeCode BETWEEN 0 AND 65535),
  HCYearCode INTEGER,
  IsSent INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE Gharardad_Detail (
  Radif INTEGER PRIMARY KEY AUTOINCREMENT,
  Code TEXT
);

-- Code tables: tax offices, and provinces with their cities (each province's rows together,
-- starting with the province's own row).
CREATE TABLE EdareKol (
  EdareKolCode INTEGER CHECK (EdareKolCode BETWEEN 0 AND 65535),
  EdareKolName TEXT CHECK (length(EdareKolName) <= 200),
  OstanCode INTEGER
);

CREATE TABLE Zone1 (
  ShahrCode INTEGER,
  Shahr TEXT,
  Ostan TEXT,
  OstanCode INTEGER
);

-- SAMPLE DATA, NOT THE TAX ADMINISTRATION'S CODE TABLES: a few offices and three provinces
-- with made-up codes, so that the program can be tried and tested. Put the tax administration's
-- own EdareKol and Zone1 rows in a TTMS.sql in the working folder before sending a real file.
INSERT INTO EdareKol (EdareKolCode, EdareKolName, OstanCode) VALUES
  (11, 'اداره کل امور مالیاتی غرب تهران', 1),
  (12, 'اداره کل امور مالیاتی شرق تهران', 1),
  (21, 'اداره کل امور مالیاتی استان اصفهان', 2),
  (31, 'اداره کل امور مالیاتی استان خراسان رضوی', 3);

INSERT INTO Zone1 (ShahrCode, Shahr, Ostan, OstanCode) VALUES
  (100, 'تهران', 'تهران', 1),
  (101, 'تهران', 'تهران', 1),
  (102, 'شمیرانات', 'تهران', 1),
  (103, 'ری', 'تهران', 1),
  (104, 'اسلامشهر', 'تهران', 1),
  (200, 'اصفهان', 'اصفهان', 2),
  (201, 'کاشان', 'اصفهان', 2),
  (202, 'اصفهان', 'اصفهان', 2),
  (203, 'نجف آباد', 'اصفهان', 2),
  (300, 'خراسان رضوی', 'خراسان رضوی', 3),
  (301, 'نیشابور', 'خراسان رضوی', 3),
  (302, 'مشهد', 'خراسان رضوی', 3),
  (303, 'سبزوار', 'خراسان رضوی', 3);
