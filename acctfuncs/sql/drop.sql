/* Removes the Lumidra account-code functions from a Firebird 3 database. */
DROP EXTERNAL FUNCTION PlnCtaFormat;
DROP EXTERNAL FUNCTION PlnCtaMain;
DROP EXTERNAL FUNCTION PlnCtaRoot;

COMMIT;
