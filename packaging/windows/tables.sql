-- What wixl cannot write, put into the installer's tables after it (one query a line).
-- The Russian texts: wixl drops every letter outside ASCII, so lorn.wxs has Latin ones.
UPDATE `Property` SET `Value` = 'ЛОРН' WHERE `Property` = 'ProductName'
UPDATE `Directory` SET `DefaultDir` = 'LORN|ЛОРН' WHERE `Directory` = 'INSTALLDIR'
UPDATE `Shortcut` SET `Name` = 'LORN|ЛОРН', `Description` = 'Монитор печи оплавления ЛОРН' WHERE `Shortcut` = 'LornShortcut'
UPDATE `Feature` SET `Title` = 'ЛОРН' WHERE `Feature` = 'Program'
UPDATE `LaunchCondition` SET `Description` = 'Уже установлена более новая версия ЛОРН.' WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'
-- A rebuild of the same version replaces the installed one too (VersionMaxInclusive, 512, with
-- MigrateFeatures, 1), instead of settling beside it as a second product. The attributes are part
-- of the row's key, so the row is made anew; @VERSION@ is the product's version.
DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'
INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{CF32A85A-9009-4E15-B503-96D7E0C3A55D}', '@VERSION@', 513, 'WIX_UPGRADE_DETECTED')
-- wixl puts a custom action after InstallFinalize whatever After= says: the install location must
-- be known before the product is registered.
UPDATE `InstallExecuteSequence` SET `Sequence` = 1001 WHERE `Action` = 'SetInstallLocation'
