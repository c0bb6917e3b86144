-- Every table of the program in its current shape, and the rows a new office starts with.
SET NAMES utf8mb4;

-- Conventions: dates and times are text (Shamsi "yyyy/mm/dd"), yes/no columns are signed SMALLINT
-- holding -1 for yes, amounts are whole tomans in BIGINT, memo columns are TEXT. Links to other
-- rows are plain INT columns (signed, nothing enforces them) with an index where they are looked up.

-- Settings and lookup lists: every save adds a row, readers take the last non-null value.
-- The office address and phone follow `name_daftar` with the types the upgrade gives them.
CREATE TABLE IF NOT EXISTS `setting` (
  `id_Setting` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `mantaghe` VARCHAR(45) NULL DEFAULT NULL,
  `code_posti` VARCHAR(45) NULL DEFAULT NULL,
  `position` VARCHAR(45) NULL DEFAULT NULL,
  `karbari` VARCHAR(45) NULL DEFAULT NULL,
  `sanad` VARCHAR(45) NULL DEFAULT NULL,
  `pishraft` VARCHAR(45) NULL DEFAULT NULL,
  `ashpazkhane` VARCHAR(45) NULL DEFAULT NULL,
  `kafpoosh` VARCHAR(45) NULL DEFAULT NULL,
  `panjereh` VARCHAR(45) NULL DEFAULT NULL,
  `nama` VARCHAR(45) NULL DEFAULT NULL,
  `vazeeyat_sokoonat` VARCHAR(45) NULL DEFAULT NULL,
  `tabaghe` VARCHAR(45) NULL DEFAULT NULL,
  `manba` VARCHAR(45) NULL DEFAULT NULL,
  `villa_type` VARCHAR(45) NULL DEFAULT NULL,
  `pic_dir` VARCHAR(255) NULL DEFAULT NULL,
  `setting_date` VARCHAR(45) NULL DEFAULT NULL,
  `setting_time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `arshiv_ellat` VARCHAR(255) NULL DEFAULT NULL,
  `log` TEXT NULL DEFAULT NULL,
  `backup_dir2` VARCHAR(255) NULL DEFAULT NULL,
  `backup_dir1` VARCHAR(255) NULL DEFAULT NULL,
  `bank_name` VARCHAR(45) NULL DEFAULT NULL,
  `bank_shobe` VARCHAR(45) NULL DEFAULT NULL,
  `name_daftar` VARCHAR(255) NULL DEFAULT NULL,
  `address_daftar` TINYTEXT NULL DEFAULT NULL,
  `tel_daftar` VARCHAR(100) NULL DEFAULT NULL,
  `yadavari_ghabl` VARCHAR(6) NULL DEFAULT NULL,
  `yadavari_baad` VARCHAR(6) NULL DEFAULT NULL,
  `skin_add` VARCHAR(255) NULL DEFAULT NULL,
  `server_add` VARCHAR(45) NULL DEFAULT NULL,
  `port` VARCHAR(8) NULL DEFAULT NULL,
  `mysql_user` VARCHAR(45) NULL DEFAULT NULL,
  `mysql_pass` VARCHAR(45) NULL DEFAULT NULL,
  `db_name` VARCHAR(45) NULL DEFAULT NULL,
  `sms_user` VARCHAR(45) NULL DEFAULT NULL,
  `sms_pass` VARCHAR(45) NULL DEFAULT NULL,
  `sms_line_no` VARCHAR(20) NULL DEFAULT NULL,
  `sms_webse_pass` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_noe_shakhs` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_tabeiyat` VARCHAR(10) NULL DEFAULT NULL,
  `daraei_name_bongah` VARCHAR(255) NULL DEFAULT NULL,
  `daraei_name_moadi` VARCHAR(255) NULL DEFAULT NULL,
  `daraei_shenasname` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_code_meli` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_band` VARCHAR(5) NULL DEFAULT NULL,
  `daraei_mobile` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_edare` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_ostan` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_shahr` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_address` VARCHAR(255) NULL DEFAULT NULL,
  `daraei_code_posti` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_tell` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_code_eghtesadi_pishin` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_code_eghtesadi_jadid` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_vaziyat` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_user` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_edare_cod` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_ostan_cod` VARCHAR(45) NULL DEFAULT NULL,
  `daraei_shahr_cod` VARCHAR(45) NULL DEFAULT NULL,
  PRIMARY KEY (`id_Setting`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- Accounts and their six rights (yes/no columns).
CREATE TABLE IF NOT EXISTS `user` (
  `id_user` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `password` VARCHAR(128) NULL DEFAULT NULL, -- salted PBKDF2 hash, see PasswordHash
  `user_date` VARCHAR(45) NULL DEFAULT NULL,
  `user_time` VARCHAR(45) NULL DEFAULT NULL,
  `log` TEXT NULL DEFAULT NULL,
  `name` VARCHAR(45) NULL DEFAULT NULL,
  `info` VARCHAR(45) NULL DEFAULT NULL,
  `sabt_file` SMALLINT(6) NULL DEFAULT NULL,
  `jostojoo_file` SMALLINT(6) NULL DEFAULT NULL,
  `jostojoo_pish` SMALLINT(6) NULL DEFAULT NULL,
  `sms` SMALLINT(6) NULL DEFAULT NULL,
  `hesabdari` SMALLINT(6) NULL DEFAULT NULL,
  `tanzimat` SMALLINT(6) NULL DEFAULT NULL,
  PRIMARY KEY (`id_user`),
  KEY `idx_user_user_name` (`user_name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- One row per logged user action.
CREATE TABLE IF NOT EXISTS `user_log` (
  `id_user_log` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `user_log_date` VARCHAR(45) NULL DEFAULT NULL,
  `user_log_time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `name` VARCHAR(45) NULL DEFAULT NULL,
  `info` TEXT NULL DEFAULT NULL,
  PRIMARY KEY (`id_user_log`),
  KEY `idx_user_log_user_name` (`user_name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- Persons register.
CREATE TABLE IF NOT EXISTS `ashkhas` (
  `id_ashkhas` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `name_ashkhas` VARCHAR(255) NULL DEFAULT NULL,
  `tell_ashkhas` TEXT NULL DEFAULT NULL,
  `code_melli` VARCHAR(45) NULL DEFAULT NULL,
  `address_ashkhas` TEXT NULL DEFAULT NULL,
  `emtiyaz_ashkhas` SMALLINT(6) NULL DEFAULT NULL,
  `maharat_ashkhas` VARCHAR(255) NULL DEFAULT NULL,
  `info_ashkhas` TEXT NULL DEFAULT NULL,
  `sex_ashkhas` VARCHAR(20) NULL DEFAULT NULL,
  `ashkhas_date` VARCHAR(45) NULL DEFAULT NULL,
  `ashkhas_time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `log` TEXT NULL DEFAULT NULL,
  `aks` TEXT NULL DEFAULT NULL,
  PRIMARY KEY (`id_ashkhas`),
  KEY `idx_ashkhas_name_ashkhas` (`name_ashkhas`),
  KEY `idx_ashkhas_user_name` (`user_name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- Owners' files, one wide table for every property type.
-- Its many VARCHAR(45) columns fail InnoDB's worst-case row size check although real rows
-- stay far below the page limit, so the check is relaxed while the table is created.
SET @saved_strict_mode = @@SESSION.innodb_strict_mode;
SET SESSION innodb_strict_mode = 0;
CREATE TABLE IF NOT EXISTS `malekin` (
  `id_malekin` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `id_ashkhas` INT(11) NULL DEFAULT NULL,
  `name_malek` VARCHAR(255) NULL DEFAULT NULL,
  `address_melk` TEXT NULL DEFAULT NULL,
  `code_posti` VARCHAR(45) NULL DEFAULT NULL,
  `pelak` VARCHAR(45) NULL DEFAULT NULL,
  `mantaghe_melk` VARCHAR(255) NULL DEFAULT NULL,
  `position_melk` VARCHAR(45) NULL DEFAULT NULL,
  `karbari_melk` VARCHAR(45) NULL DEFAULT NULL,
  `t_tabaghe` VARCHAR(45) NULL DEFAULT NULL,
  `t_vahed_tabaghe` VARCHAR(45) NULL DEFAULT NULL,
  `s_zamin` VARCHAR(45) NULL DEFAULT NULL,
  `karshenasi` SMALLINT(6) NULL DEFAULT NULL,
  `karshenasi_name` VARCHAR(255) NULL DEFAULT NULL,
  `nama` VARCHAR(45) NULL DEFAULT NULL,
  `kol_vahedha` SMALLINT(6) NULL DEFAULT NULL,
  `tabaghe` VARCHAR(255) NULL DEFAULT NULL,
  `vahed` VARCHAR(45) NULL DEFAULT NULL,
  `zirbana` VARCHAR(45) NULL DEFAULT NULL,
  `khab` VARCHAR(45) NULL DEFAULT NULL,
  `ashpazkhane` VARCHAR(45) NULL DEFAULT NULL,
  `open_ash` SMALLINT(6) NULL DEFAULT NULL,
  `service_irani` VARCHAR(45) NULL DEFAULT NULL,
  `service_farangi` VARCHAR(45) NULL DEFAULT NULL,
  `service_irani_farangi` VARCHAR(45) NULL DEFAULT NULL,
  `hamam` VARCHAR(45) NULL DEFAULT NULL,
  `master` VARCHAR(45) NULL DEFAULT NULL,
  `kafpoosh` VARCHAR(45) NULL DEFAULT NULL,
  `tell_melk` VARCHAR(45) NULL DEFAULT NULL,
  `parking` VARCHAR(45) NULL DEFAULT NULL,
  `anbari` VARCHAR(45) NULL DEFAULT NULL,
  `shoomine` VARCHAR(45) NULL DEFAULT NULL,
  `shoofaj` SMALLINT(6) NULL DEFAULT NULL,
  `cooler_abi` VARCHAR(45) NULL DEFAULT NULL,
  `cooler_gazi` VARCHAR(45) NULL DEFAULT NULL,
  `ifon_tasviri` SMALLINT(6) NULL DEFAULT NULL,
  `dar_remote` SMALLINT(6) NULL DEFAULT NULL,
  `asansor` VARCHAR(45) NULL DEFAULT NULL,
  `balabar` VARCHAR(45) NULL DEFAULT NULL,
  `fan_cooel` SMALLINT(6) NULL DEFAULT NULL,
  `moble` SMALLINT(6) NULL DEFAULT NULL,
  `nim_moble` SMALLINT(6) NULL DEFAULT NULL,
  `anten_markazi` SMALLINT(6) NULL DEFAULT NULL,
  `labi` SMALLINT(6) NULL DEFAULT NULL,
  `fazaye_sabz` SMALLINT(6) NULL DEFAULT NULL,
  `pasio` SMALLINT(6) NULL DEFAULT NULL,
  `salon_ejtemaat` SMALLINT(6) NULL DEFAULT NULL,
  `barbiqu` SMALLINT(6) NULL DEFAULT NULL,
  `hayat_khalvat` SMALLINT(6) NULL DEFAULT NULL,
  `jaroo_markazi` SMALLINT(6) NULL DEFAULT NULL,
  `doorbin` SMALLINT(6) NULL DEFAULT NULL,
  `dozdgir` SMALLINT(6) NULL DEFAULT NULL,
  `package` SMALLINT(6) NULL DEFAULT NULL,
  `balcon` SMALLINT(6) NULL DEFAULT NULL,
  `chiler` SMALLINT(6) NULL DEFAULT NULL,
  `shooting_zobale` SMALLINT(6) NULL DEFAULT NULL,
  `hayat_mostaghel` SMALLINT(6) NULL DEFAULT NULL,
  `seraidari` SMALLINT(6) NULL DEFAULT NULL,
  `landriroom` SMALLINT(6) NULL DEFAULT NULL,
  `estakhr` VARCHAR(45) NULL DEFAULT NULL,
  `sona` VARCHAR(45) NULL DEFAULT NULL,
  `jakozi` VARCHAR(45) NULL DEFAULT NULL,
  `bargh_sefaz` VARCHAR(45) NULL DEFAULT NULL,
  `bargh` VARCHAR(45) NULL DEFAULT NULL,
  `gaz` VARCHAR(45) NULL DEFAULT NULL,
  `ab` VARCHAR(45) NULL DEFAULT NULL,
  `kerkere_barghi` SMALLINT(6) NULL DEFAULT NULL,
  `system_hooshmand` SMALLINT(6) NULL DEFAULT NULL,
  `tahviye_matboo` SMALLINT(6) NULL DEFAULT NULL,
  `bargh_ezterari` SMALLINT(6) NULL DEFAULT NULL,
  `elame_harigh` SMALLINT(6) NULL DEFAULT NULL,
  `etfa_harigh` SMALLINT(6) NULL DEFAULT NULL,
  `omre_bana` VARCHAR(45) NULL DEFAULT NULL,
  `bazsazi_shode` SMALLINT(6) NULL DEFAULT NULL,
  `gheir_ghabele_sokoonat` SMALLINT(6) NULL DEFAULT NULL,
  `vazeeyat_sokoonat` VARCHAR(45) NULL DEFAULT NULL,
  `manba_etela` VARCHAR(45) NULL DEFAULT NULL,
  `takhfif` SMALLINT(6) NULL DEFAULT NULL,
  `ajale` SMALLINT(6) NULL DEFAULT NULL,
  `info_melk` TEXT NULL DEFAULT NULL,
  `aks` TEXT NULL DEFAULT NULL,
  `sanad_type` VARCHAR(45) NULL DEFAULT NULL,
  `pishraft` VARCHAR(45) NULL DEFAULT NULL,
  `panjereh` VARCHAR(45) NULL DEFAULT NULL,
  `villa_type` VARCHAR(45) NULL DEFAULT NULL,
  `toole_bar` VARCHAR(45) NULL DEFAULT NULL,
  `eslahi` VARCHAR(45) NULL DEFAULT NULL,
  `arze_gozar` VARCHAR(45) NULL DEFAULT NULL,
  `ertefa` VARCHAR(45) NULL DEFAULT NULL,
  `javaz` SMALLINT(6) NULL DEFAULT NULL,
  `javaz_type` VARCHAR(45) NULL DEFAULT NULL,
  `parvaneh` SMALLINT(6) NULL DEFAULT NULL,
  `shoghle_feli` VARCHAR(45) NULL DEFAULT NULL,
  `vaziyat_sakhtemani` TEXT NULL DEFAULT NULL,
  `mahsool_type` VARCHAR(255) NULL DEFAULT NULL,
  `tolidat` VARCHAR(255) NULL DEFAULT NULL,
  `vaziyat_bargh` VARCHAR(255) NULL DEFAULT NULL,
  `vaziyat_abresani` VARCHAR(255) NULL DEFAULT NULL,
  `vaziyat_gazresani` VARCHAR(255) NULL DEFAULT NULL,
  `divar_keshi` SMALLINT(6) NULL DEFAULT NULL,
  `moamele_type` VARCHAR(45) NULL DEFAULT NULL,
  `gharardad_malekin` SMALLINT(6) NULL DEFAULT NULL,
  `melk_type` VARCHAR(45) NULL DEFAULT NULL,
  `chahe_ab` VARCHAR(45) NULL DEFAULT NULL,
  `malekin_date` VARCHAR(45) NULL DEFAULT NULL,
  `malekin_time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `arshiv` SMALLINT(6) NULL DEFAULT NULL,
  `arshiv_ellat` VARCHAR(255) NULL DEFAULT NULL,
  `yadavari_date` VARCHAR(45) NULL DEFAULT NULL,
  `log` TEXT NULL DEFAULT NULL,
  `tell_ashkhas` TEXT NULL DEFAULT NULL,
  `fee_kol_vahedha` BIGINT(20) NULL DEFAULT NULL,
  `fee_metri_vahedha` BIGINT(20) NULL DEFAULT NULL,
  `fee_metri` BIGINT(20) NULL DEFAULT NULL,
  `fee_kol` BIGINT(20) NULL DEFAULT NULL,
  `karshenasi_mablagh` BIGINT(20) NULL DEFAULT NULL,
  PRIMARY KEY (`id_malekin`),
  KEY `idx_malekin_id_ashkhas` (`id_ashkhas`),
  KEY `idx_malekin_name_malek` (`name_malek`),
  KEY `idx_malekin_arshiv_gharardad_malekin` (`arshiv`, `gharardad_malekin`),
  KEY `idx_malekin_moamele_type_melk_type` (`moamele_type`, `melk_type`),
  KEY `idx_malekin_malekin_date` (`malekin_date`),
  KEY `idx_malekin_user_name` (`user_name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;
SET SESSION innodb_strict_mode = @saved_strict_mode;

-- Applicants' requests.
CREATE TABLE IF NOT EXISTS `motaghaziyan` (
  `id_motaghaziyan` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `id_ashkhas` INT(11) NULL DEFAULT NULL,
  `name_motaghazi` VARCHAR(255) NULL DEFAULT NULL,
  `moamele_type` VARCHAR(45) NULL DEFAULT NULL,
  `melk_type` VARCHAR(45) NULL DEFAULT NULL,
  `min_s_zamin` VARCHAR(45) NULL DEFAULT NULL,
  `max_s_zamin` VARCHAR(45) NULL DEFAULT NULL,
  `min_zirbana` VARCHAR(45) NULL DEFAULT NULL,
  `max_zirbana` VARCHAR(45) NULL DEFAULT NULL,
  `min_omre_bana` VARCHAR(45) NULL DEFAULT NULL,
  `max_omre_bana` VARCHAR(45) NULL DEFAULT NULL,
  `min_fee_kol` BIGINT(20) NULL DEFAULT NULL,
  `max_fee_kol` BIGINT(20) NULL DEFAULT NULL,
  `min_fee_metri` BIGINT(20) NULL DEFAULT NULL,
  `max_fee_metri` BIGINT(20) NULL DEFAULT NULL,
  `mantaghe_melk` VARCHAR(255) NULL DEFAULT NULL,
  `position_melk` VARCHAR(45) NULL DEFAULT NULL,
  `karbari_melk` VARCHAR(45) NULL DEFAULT NULL,
  `sanad_type` VARCHAR(45) NULL DEFAULT NULL,
  `pishraft` VARCHAR(45) NULL DEFAULT NULL,
  `t_tabaghe` VARCHAR(45) NULL DEFAULT NULL,
  `t_vahed_tabaghe` VARCHAR(45) NULL DEFAULT NULL,
  `khab` VARCHAR(45) NULL DEFAULT NULL,
  `tabaghe` VARCHAR(255) NULL DEFAULT NULL,
  `villa_type` VARCHAR(45) NULL DEFAULT NULL,
  `ertefa` VARCHAR(45) NULL DEFAULT NULL,
  `mohlat` VARCHAR(255) NULL DEFAULT NULL,
  `zaman_bazdid` VARCHAR(255) NULL DEFAULT NULL,
  `info_melk` TEXT NULL DEFAULT NULL,
  `parking` SMALLINT(6) NULL DEFAULT NULL,
  `anbari` SMALLINT(6) NULL DEFAULT NULL,
  `ifon_tasviri` SMALLINT(6) NULL DEFAULT NULL,
  `dar_remote` SMALLINT(6) NULL DEFAULT NULL,
  `asansor` SMALLINT(6) NULL DEFAULT NULL,
  `balabar` SMALLINT(6) NULL DEFAULT NULL,
  `moble` SMALLINT(6) NULL DEFAULT NULL,
  `nim_moble` SMALLINT(6) NULL DEFAULT NULL,
  `fazaye_sabz` SMALLINT(6) NULL DEFAULT NULL,
  `hayat_mostaghel` SMALLINT(6) NULL DEFAULT NULL,
  `seraidari` SMALLINT(6) NULL DEFAULT NULL,
  `estakhr` SMALLINT(6) NULL DEFAULT NULL,
  `sona` SMALLINT(6) NULL DEFAULT NULL,
  `jakozi` SMALLINT(6) NULL DEFAULT NULL,
  `bargh_sefaz` SMALLINT(6) NULL DEFAULT NULL,
  `bargh` SMALLINT(6) NULL DEFAULT NULL,
  `gaz` SMALLINT(6) NULL DEFAULT NULL,
  `ab` SMALLINT(6) NULL DEFAULT NULL,
  `tell` SMALLINT(6) NULL DEFAULT NULL,
  `labi` SMALLINT(6) NULL DEFAULT NULL,
  `tak_vahedi` SMALLINT(6) NULL DEFAULT NULL,
  `service_farangi` VARCHAR(45) NULL DEFAULT NULL,
  `chahe_ab` VARCHAR(45) NULL DEFAULT NULL,
  `arshiv` SMALLINT(6) NULL DEFAULT NULL,
  `arshiv_ellat` VARCHAR(255) NULL DEFAULT NULL,
  `yadavari_date` VARCHAR(45) NULL DEFAULT NULL,
  `gharardad_motaghaziyan` SMALLINT(6) NULL DEFAULT NULL,
  `javaz` SMALLINT(6) NULL DEFAULT NULL,
  `javaz_type` VARCHAR(45) NULL DEFAULT NULL,
  `parvaneh` SMALLINT(6) NULL DEFAULT NULL,
  `shoghle_feli` VARCHAR(45) NULL DEFAULT NULL,
  `mahsool_type` VARCHAR(255) NULL DEFAULT NULL,
  `motaghaziyan_date` VARCHAR(45) NULL DEFAULT NULL,
  `motaghaziyan_time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `log` TEXT NULL DEFAULT NULL,
  `tell_ashkhas` TEXT NULL DEFAULT NULL,
  PRIMARY KEY (`id_motaghaziyan`),
  KEY `idx_motaghaziyan_id_ashkhas` (`id_ashkhas`),
  KEY `idx_motaghaziyan_name_motaghazi` (`name_motaghazi`),
  KEY `idx_motaghaziyan_arshiv_gharardad_motaghaziyan` (`arshiv`, `gharardad_motaghaziyan`),
  KEY `idx_motaghaziyan_moamele_type_melk_type` (`moamele_type`, `melk_type`),
  KEY `idx_motaghaziyan_motaghaziyan_date` (`motaghaziyan_date`),
  KEY `idx_motaghaziyan_user_name` (`user_name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- Contracts between an owner's file and an applicant's request.
-- Both commission columns follow `log` in the order the upgrade leaves them. `sanad_rad` is -1 once the
-- clerk declined the contract's commission voucher, so that no edit offers it again.
CREATE TABLE IF NOT EXISTS `gharardad` (
  `id_gharardad` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `id_malek` INT(11) NULL DEFAULT NULL,
  `id_motaghazi` INT(11) NULL DEFAULT NULL,
  `id_malekin` INT(11) NULL DEFAULT NULL,
  `id_motaghaziyan` INT(11) NULL DEFAULT NULL,
  `name_malek` VARCHAR(45) NULL DEFAULT NULL,
  `name_motaghazi` VARCHAR(45) NULL DEFAULT NULL,
  `address_melk` VARCHAR(45) NULL DEFAULT NULL,
  `tasviye_hesab` TEXT NULL DEFAULT NULL,
  `gharardad_type` VARCHAR(45) NULL DEFAULT NULL,
  `moamele_type` VARCHAR(45) NULL DEFAULT NULL,
  `melk_type` VARCHAR(45) NULL DEFAULT NULL,
  `gharardad_date` VARCHAR(45) NULL DEFAULT NULL,
  `gharardad_time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `aks` TEXT NULL DEFAULT NULL,
  `log` TEXT NULL DEFAULT NULL,
  `fee_komeision_motaghazi` BIGINT(20) NULL DEFAULT 0,
  `fee_komeision_malek` BIGINT(20) NULL DEFAULT 0,
  `engheza_date` VARCHAR(45) NULL DEFAULT NULL,
  `fee_kol` BIGINT(20) NULL DEFAULT NULL,
  `fee_metri` BIGINT(20) NULL DEFAULT NULL,
  `sanad_rad` TINYINT(1) NULL DEFAULT NULL,
  PRIMARY KEY (`id_gharardad`),
  KEY `idx_gharardad_id_malek` (`id_malek`),
  KEY `idx_gharardad_id_motaghazi` (`id_motaghazi`),
  KEY `idx_gharardad_id_malekin` (`id_malekin`),
  KEY `idx_gharardad_id_motaghaziyan` (`id_motaghaziyan`),
  KEY `idx_gharardad_name_malek` (`name_malek`),
  KEY `idx_gharardad_name_motaghazi` (`name_motaghazi`),
  KEY `idx_gharardad_gharardad_date` (`gharardad_date`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- Chart of accounts: group (moin = hesab = 0), ledger (hesab = 0) or detail account.
-- Ids up to 99 belong to the default chart and cannot be deleted, so new accounts start at 100.
-- The level numbers and totals are NOT NULL DEFAULT 0: readers compare and add them as numbers.
-- The long texts are LONGTEXT: the trial balance appends an audit line to every group at each showing.
CREATE TABLE IF NOT EXISTS `hesab` (
  `id_hesab` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `grooh` INT(11) NULL DEFAULT NULL,
  `moin` INT(11) NOT NULL DEFAULT 0,
  `hesab` INT(11) NOT NULL DEFAULT 0,
  `date_eft` VARCHAR(45) NULL DEFAULT NULL,
  `time_eft` VARCHAR(45) NULL DEFAULT NULL,
  `bed` BIGINT(20) NOT NULL DEFAULT 0,
  `bes` BIGINT(20) NOT NULL DEFAULT 0,
  `name` VARCHAR(255) NULL DEFAULT NULL,
  `code_melli` VARCHAR(45) NULL DEFAULT NULL,
  `tell` LONGTEXT NULL DEFAULT NULL,
  `address` LONGTEXT NULL DEFAULT NULL,
  `maharat` VARCHAR(255) NULL DEFAULT NULL,
  `emtiyaz` SMALLINT(6) NULL DEFAULT NULL,
  `info` LONGTEXT NULL DEFAULT NULL,
  `sex` VARCHAR(20) NULL DEFAULT NULL,
  `date` VARCHAR(45) NULL DEFAULT NULL,
  `time` VARCHAR(45) NULL DEFAULT NULL,
  `log` LONGTEXT NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  PRIMARY KEY (`id_hesab`),
  KEY `idx_hesab_grooh_moin_hesab` (`grooh`, `moin`, `hesab`),
  KEY `idx_hesab_name` (`name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci AUTO_INCREMENT=100;

-- Voucher lines. A treasury line sets only one side, so both sides are NOT NULL DEFAULT 0.
CREATE TABLE IF NOT EXISTS `asnad` (
  `id_asnad` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `id_sanad_vabaste` INT(11) NULL DEFAULT NULL,
  `id_hesab` INT(11) NULL DEFAULT NULL,
  `shemare_sanad` INT(11) NULL DEFAULT NULL,
  `sharh_sanad` VARCHAR(255) NULL DEFAULT NULL,
  `sharh_radif` VARCHAR(255) NULL DEFAULT NULL,
  `bed` BIGINT(20) NOT NULL DEFAULT 0,
  `bes` BIGINT(20) NOT NULL DEFAULT 0,
  `id_naghd` INT(11) NULL DEFAULT NULL,
  `id_bank` INT(11) NULL DEFAULT NULL,
  `serial` VARCHAR(45) NULL DEFAULT NULL,
  `id_chek` INT(11) NULL DEFAULT NULL,
  `id_kharj_chek` INT(11) NULL DEFAULT NULL,
  `radif` INT(11) NULL DEFAULT NULL,
  `date` VARCHAR(45) NULL DEFAULT NULL,
  `time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `log` LONGTEXT NULL DEFAULT NULL,
  PRIMARY KEY (`id_asnad`),
  KEY `idx_asnad_id_hesab_date` (`id_hesab`, `date`),
  KEY `idx_asnad_id_sanad_vabaste` (`id_sanad_vabaste`),
  KEY `idx_asnad_shemare_sanad` (`shemare_sanad`),
  KEY `idx_asnad_voucher_amounts` (`shemare_sanad`, `bed`, `bes`),
  KEY `idx_asnad_id_chek` (`id_chek`),
  KEY `idx_asnad_id_naghd` (`id_naghd`),
  KEY `idx_asnad_id_bank` (`id_bank`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- Cheques received and issued.
CREATE TABLE IF NOT EXISTS `chek` (
  `id_chek` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `bank_name` VARCHAR(45) NULL DEFAULT NULL,
  `bank_shobe` VARCHAR(45) NULL DEFAULT NULL,
  `shobe_code` VARCHAR(45) NULL DEFAULT NULL,
  `date_chek` VARCHAR(45) NULL DEFAULT NULL,
  `hesab_chek` VARCHAR(45) NULL DEFAULT NULL,
  `serial_chek` VARCHAR(45) NULL DEFAULT NULL,
  `vaziyat_chek` VARCHAR(45) NULL DEFAULT NULL,
  `bank_vagozari` VARCHAR(45) NULL DEFAULT NULL,
  `mablagh_chek` BIGINT(20) NULL DEFAULT NULL,
  `info_chek` LONGTEXT NULL DEFAULT NULL,
  `type_chek` VARCHAR(45) NULL DEFAULT NULL,
  `date` VARCHAR(45) NULL DEFAULT NULL,
  `time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `log` LONGTEXT NULL DEFAULT NULL,
  PRIMARY KEY (`id_chek`),
  KEY `idx_chek_type_chek_vaziyat_chek` (`type_chek`, `vaziyat_chek`),
  KEY `idx_chek_serial_chek` (`serial_chek`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- Reminders, own or linked to a file, a request or a contract.
CREATE TABLE IF NOT EXISTS `yadavari` (
  `id_yadavari` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `id_sargrooh` INT(11) NULL DEFAULT NULL,
  `date_yadavari` VARCHAR(45) NULL DEFAULT NULL,
  `tedad_tekrar` INT(11) NULL DEFAULT NULL,
  `fasele_tekrar` INT(11) NULL DEFAULT NULL,
  `dore_tekrar` VARCHAR(45) NULL DEFAULT NULL,
  `matn_yadavari` TEXT NULL DEFAULT NULL,
  `id_chek` INT(11) NULL DEFAULT NULL,
  `id_malekin` INT(11) NULL DEFAULT NULL,
  `id_motaghaziyan` INT(11) NULL DEFAULT NULL,
  `id_gharardad` INT(11) NULL DEFAULT NULL,
  `date` VARCHAR(45) NULL DEFAULT NULL,
  `time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `log` TEXT NULL DEFAULT NULL,
  PRIMARY KEY (`id_yadavari`),
  KEY `idx_yadavari_date_yadavari` (`date_yadavari`),
  KEY `idx_yadavari_id_malekin` (`id_malekin`),
  KEY `idx_yadavari_id_motaghaziyan` (`id_motaghaziyan`),
  KEY `idx_yadavari_id_gharardad` (`id_gharardad`),
  KEY `idx_yadavari_id_chek` (`id_chek`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- One row per recipient of every message sent. vaziyat_ersal: -1 sent, 0 failed, 2 not confirmed (the
-- request went out and no answer came back), NULL scheduled.
CREATE TABLE IF NOT EXISTS `sms` (
  `id_sms` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `id_sargorooh` INT(11) NULL DEFAULT NULL,
  `date_sms` VARCHAR(45) NULL DEFAULT NULL,
  `time_sms` VARCHAR(45) NULL DEFAULT NULL,
  `tedad_tekrar` INT(11) NULL DEFAULT NULL,
  `fasele_tekrar` INT(11) NULL DEFAULT NULL,
  `dore_tekrar` INT(11) NULL DEFAULT NULL,
  `matn_payamak` TEXT NULL DEFAULT NULL,
  `phone` VARCHAR(20) NULL DEFAULT NULL,
  `date` VARCHAR(45) NULL DEFAULT NULL,
  `time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `log` TEXT NULL DEFAULT NULL,
  `vaziyat_ersal` TINYINT(1) NULL DEFAULT NULL,
  PRIMARY KEY (`id_sms`),
  KEY `idx_sms_date_sms` (`date_sms`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- SMS templates. Ids 1 to 10 are the key templates other windows find by title.
CREATE TABLE IF NOT EXISTS `sms_pishnevis` (
  `id_sms_pishnevis` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT,
  `onvan_sms_pishnevis` TINYTEXT NULL DEFAULT NULL,
  `matn_sms_pishnevis` TEXT NULL DEFAULT NULL,
  `sms_pishnevis_date` VARCHAR(45) NULL DEFAULT NULL,
  `sms_pishnevis_time` VARCHAR(45) NULL DEFAULT NULL,
  `user_name` VARCHAR(45) NULL DEFAULT NULL,
  `log` TEXT NULL DEFAULT NULL,
  PRIMARY KEY (`id_sms_pishnevis`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- One row for each save that marks its work: written in the save's transaction with the record it stored,
-- so that after the save's answer was lost the program learns whether the server stored it.
CREATE TABLE IF NOT EXISTS `save_marks` (
  `mark` VARCHAR(40) NOT NULL,
  `record_id` BIGINT(20) NULL DEFAULT NULL,
  PRIMARY KEY (`mark`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci;

-- The built-in administrator: login "1", password "1", every right granted.
INSERT IGNORE INTO `user` (`id_user`, `user_name`, `password`, `name`, `sabt_file`, `jostojoo_file`,
    `jostojoo_pish`, `sms`, `hesabdari`, `tanzimat`)
VALUES (2, '1', '1', 'مدیر نرم افزار', -1, -1, -1, -1, -1, -1);

-- The ten key SMS templates. Line breaks are CR LF.
INSERT IGNORE INTO `sms_pishnevis` (`id_sms_pishnevis`, `onvan_sms_pishnevis`, `matn_sms_pishnevis`)
VALUES
  (1, 'يادآوري قرارداد',
   'مشتري گرامي جهت پيگيري امور ملکي خود لطفا هرچه سريعتر به آدرس دفتر مراجعه فرماييد.\r\n'
   ' با سپاس\r\n'
   ' #نام دفتر#\r\n'
   ' آدرس: #آدرس دفتر#\r\n'
   ' تلفن: #تلفن دفتر#'),
  (2, 'يادآوري متقاضيان',
   'مشتري گرامي جهت پيگيري امور ملکي خود لطفا هرچه سريعتر به آدرس دفتر مراجعه فرماييد. \r\n'
   ' با سپاس \r\n'
   ' #نام دفتر# \r\n'
   ' آدرس: #آدرس دفتر# \r\n'
   ' تلفن: #تلفن دفتر#'),
  (3, 'يادآوري مالکين',
   'مشتري گرامي جهت پيگيري امور ملکي خود لطفا هرچه سريعتر به آدرس دفتر مراجعه فرماييد. \r\n'
   ' با سپاس \r\n'
   ' #نام دفتر# \r\n'
   ' آدرس: #آدرس دفتر# \r\n'
   ' تلفن: #تلفن دفتر#'),
  (4, 'ثبت قرارداد',
   'مشتري گرامي، قرارداد شما در #نام دفتر# ثبت شد. از اينکه اين مجموعه را براي انجام معاملات خود انتخاب کرده ايد سپاسگزاريم. \r\n'
   ' تلفن: #تلفن دفتر#\r\n'),
  (5, 'ثبت متقاضيان',
   'مشتري گرامي، درخواست شما در#نام دفتر# ثبت شد.به محض يافتن مورد مناسب، با شما تماس خواهيم گرفت. از اينکه اين مجموعه را براي انجام معاملات خود انتخاب کرده ايد سپاسگزاريم. \r\n'
   ' تلفن: #تلفن دفتر#'),
  (6, 'ثبت مالکين',
   'مشتري گرامي، ملک شما در #نام دفتر# سپرده شد.به محض يافتن متقاضي مناسب، با شما تماس خواهيم گرفت. از اينکه اين مجموعه را براي انجام معاملات خود انتخاب کرده ايد سپاسگزاريم. \r\n'
   ' تلفن: #تلفن دفتر#'),
  (7, 'قراردادها',
   'مشتري گرامي، جهت تمديد قرارداد ملکي خود و يا تعيين وضعيت آن لطفا هرچه سريعتر به آدرس دفتر مراجعه فرماييد. \r\n'
   ' با سپاس \r\n'
   ' #نام دفتر# \r\n'
   ' آدرس: #آدرس دفتر# \r\n'
   ' تلفن: #تلفن دفتر#'),
  (8, 'متقاضيان',
   'مشتري گرامي، موارد مناسبي جهت درخواست شما يافت شده است. جهت پيگيري به آدرس دفتر مراجعه بفرماييد. \r\n'
   ' با سپاس \r\n'
   ' #نام دفتر# \r\n'
   ' آدرس: #آدرس دفتر# \r\n'
   ' تلفن: #تلفن دفتر#'),
  (9, 'مالکين',
   'مشتري گرامي، موارد مناسبي جهت درخواست شما يافت شده است. جهت پيگيري به آدرس دفتر مراجعه بفرماييد. \r\n'
   ' با سپاس \r\n'
   ' #نام دفتر# \r\n'
   ' آدرس: #آدرس دفتر# \r\n'
   ' تلفن: #تلفن دفتر#'),
  (10, 'اشخاص',
   'مشتري گرامي جهت پيگيري امور ملکي خود لطفا هرچه سريعتر به آدرس دفتر مراجعه فرماييد.\r\n'
   ' با سپاس\r\n'
   ' #نام دفتر#\r\n'
   ' آدرس: #آدرس دفتر#\r\n'
   ' تلفن: #تلفن دفتر#');

-- Default chart of accounts. Groups are numbered 10, 20, ... and ledgers and details 1, 2, ...
-- within their parent. Postings find the four fixed detail accounts by name, and the
-- commission voucher opens a detail account per contract party under ledger 60-1.
--
--   id  group ledger detail  name
--   1   10    0      0       دارایی ها
--   2   10    1      0       موجودی نقد
--   3   10    1      1       صندوق 1
--   4   10    2      0       بانک ها
--   5   10    3      0       اسناد دریافتنی
--   6   10    3      1       همه چک های دریافتی
--   7   20    0      0       بدهی ها
--   8   20    1      0       اسناد پرداختنی
--   9   20    1      1       همه چک های پرداختی
--   10  30    0      0       سرمایه
--   11  30    1      0       سرمایه اولیه
--   12  40    0      0       درآمدها
--   13  40    1      0       درآمد خدمات
--   14  40    1      1       حق کمیسیون
--   15  50    0      0       هزینه ها
--   16  50    1      0       هزینه های دفتر
--   17  60    0      0       اشخاص
--   18  60    1      0       طرف های قرارداد
INSERT IGNORE INTO `hesab` (`id_hesab`, `grooh`, `moin`, `hesab`, `name`)
VALUES
  (1, 10, 0, 0, 'دارایی ها'),
  (2, 10, 1, 0, 'موجودی نقد'),
  (3, 10, 1, 1, 'صندوق 1'),
  (4, 10, 2, 0, 'بانک ها'),
  (5, 10, 3, 0, 'اسناد دریافتنی'),
  (6, 10, 3, 1, 'همه چک های دریافتی'),
  (7, 20, 0, 0, 'بدهی ها'),
  (8, 20, 1, 0, 'اسناد پرداختنی'),
  (9, 20, 1, 1, 'همه چک های پرداختی'),
  (10, 30, 0, 0, 'سرمایه'),
  (11, 30, 1, 0, 'سرمایه اولیه'),
  (12, 40, 0, 0, 'درآمدها'),
  (13, 40, 1, 0, 'درآمد خدمات'),
  (14, 40, 1, 1, 'حق کمیسیون'),
  (15, 50, 0, 0, 'هزینه ها'),
  (16, 50, 1, 0, 'هزینه های دفتر'),
  (17, 60, 0, 0, 'اشخاص'),
  (18, 60, 1, 0, 'طرف های قرارداد');
