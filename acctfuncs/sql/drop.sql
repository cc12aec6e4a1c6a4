/* Removes the Lumidra account-code functions from a Firebird database. */
DROP EXTERNAL FUNCTION PlnCtaFormat;
DROP EXTERNAL FUNCTION PlnCtaMain;
DROP EXTERNAL FUNCTION PlnCtaRoot;

COMMIT;
