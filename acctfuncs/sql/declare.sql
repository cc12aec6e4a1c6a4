/* Declares the Lumidra account-code functions in a Firebird database (2.5 or later).
   The server must find the library: put libLumidra.so (Lumidra.dll on
   Windows) in a folder named by UdfAccess = Restrict in firebird.conf. */
DECLARE EXTERNAL FUNCTION PlnCtaFormat
  CSTRING(110) CHARACTER SET NONE NULL,
  CSTRING(110) CHARACTER SET NONE NULL
  RETURNS CSTRING(110) CHARACTER SET NONE
  ENTRY_POINT 'PlnCtaFormat' MODULE_NAME 'Lumidra';

DECLARE EXTERNAL FUNCTION PlnCtaMain
  CSTRING(110) CHARACTER SET NONE NULL
  RETURNS CSTRING(110) CHARACTER SET NONE
  ENTRY_POINT 'PlnCtaMain' MODULE_NAME 'Lumidra';

DECLARE EXTERNAL FUNCTION PlnCtaRoot
  CSTRING(110) CHARACTER SET NONE NULL
  RETURNS CSTRING(110) CHARACTER SET NONE
  ENTRY_POINT 'PlnCtaRoot' MODULE_NAME 'Lumidra';

COMMIT;
