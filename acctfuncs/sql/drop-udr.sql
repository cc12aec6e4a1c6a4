/* Removes the Lumidra account-code functions declared by declare-udr.sql. */
DROP FUNCTION PlnCtaFormat;
DROP FUNCTION PlnCtaMain;
DROP FUNCTION PlnCtaRoot;

COMMIT;
