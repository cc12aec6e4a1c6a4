// UDR routines that do nothing but answer NULL, declared by run.sh as
// UDR_EMPTY(VARCHAR(110) CHARACTER SET NONE) and UDR_EMPTY2 of two such
// arguments: the engine's own cost of one UDR call of each arity, beside which
// LumidraUdr's routines of that arity are measured (PlnCtaMain and PlnCtaRoot
// take one argument, PlnCtaFormat two).
#define FB_UDR_STATUS_TYPE ::Firebird::ThrowStatusWrapper
#include <firebird/UdrCppEngine.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
FB_UDR_BEGIN_FUNCTION(Empty)
FB_UDR_MESSAGE(InMessage, (FB_INTL_VARCHAR(110, 0), code));
FB_UDR_MESSAGE(OutMessage, (FB_INTL_VARCHAR(110, 0), result));
FB_UDR_EXECUTE_FUNCTION { out->resultNull = FB_TRUE; }
FB_UDR_END_FUNCTION

FB_UDR_BEGIN_FUNCTION(Empty2)
FB_UDR_MESSAGE(InMessage, (FB_INTL_VARCHAR(110, 0), code)(FB_INTL_VARCHAR(110, 0), mask));
FB_UDR_MESSAGE(OutMessage, (FB_INTL_VARCHAR(110, 0), result));
FB_UDR_EXECUTE_FUNCTION { out->resultNull = FB_TRUE; }
FB_UDR_END_FUNCTION
#pragma GCC diagnostic pop

FB_UDR_IMPLEMENT_ENTRY_POINT
