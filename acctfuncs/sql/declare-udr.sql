/* Declares the Lumidra account-code functions in a Firebird 3 (or later)
   database as UDR routines, served by the module LumidraUdr. The server must
   find the module: put libLumidraUdr.so (LumidraUdr.dll on Windows) in a folder
   named by the UDR_config path setting of plugins.conf (by default the
   server's plugins/udr folder).

   VARCHAR(110) CHARACTER SET NONE gives exactly what the legacy declarations
   (CSTRING(110) CHARACTER SET NONE) give: the value's bytes pass unchanged
   whatever the database's default character set; a value of more than 110
   bytes is refused by the engine before the call (SQLSTATE 22001), while the
   trailing blanks of a longer CHAR value are cut to fit, as they are for
   CSTRING; a CHAR value arrives with its blanks, and the functions skip them
   as they do in the legacy form. CSTRING cannot be declared for a UDR; CHAR
   would pad every result with blanks. SQL NULL in any argument gives NULL.

   CREATE OR ALTER replaces legacy declarations of the same names in place,
   so views, procedures and triggers that call them keep working. */
CREATE OR ALTER FUNCTION PlnCtaFormat (
    CODE VARCHAR(110) CHARACTER SET NONE, MASK VARCHAR(110) CHARACTER SET NONE)
  RETURNS VARCHAR(110) CHARACTER SET NONE
  EXTERNAL NAME 'LumidraUdr!PlnCtaFormat' ENGINE UDR;

CREATE OR ALTER FUNCTION PlnCtaMain (CODE VARCHAR(110) CHARACTER SET NONE)
  RETURNS VARCHAR(110) CHARACTER SET NONE
  EXTERNAL NAME 'LumidraUdr!PlnCtaMain' ENGINE UDR;

CREATE OR ALTER FUNCTION PlnCtaRoot (CODE VARCHAR(110) CHARACTER SET NONE)
  RETURNS VARCHAR(110) CHARACTER SET NONE
  EXTERNAL NAME 'LumidraUdr!PlnCtaRoot' ENGINE UDR;

COMMIT;
