// The names the shield log gives exception codes (Windows codes; the Linux
// guard maps its signals onto the same codes).
#pragma once

#include <cstdint>

namespace orvane {

constexpr uint32_t kExceptionAccessViolation = 0xC0000005u;
constexpr uint32_t kExceptionInPageError = 0xC0000006u;
constexpr uint32_t kExceptionIllegalInstruction = 0xC000001Du;
constexpr uint32_t kExceptionDatatypeMisalignment = 0x80000002u;
constexpr uint32_t kExceptionBreakpoint = 0x80000003u;
constexpr uint32_t kExceptionFltDenormalOperand = 0xC000008Du;
constexpr uint32_t kExceptionFltDivideByZero = 0xC000008Eu;
constexpr uint32_t kExceptionFltInexactResult = 0xC000008Fu;
constexpr uint32_t kExceptionFltInvalidOperation = 0xC0000090u;
constexpr uint32_t kExceptionFltOverflow = 0xC0000091u;
constexpr uint32_t kExceptionFltStackCheck = 0xC0000092u;
constexpr uint32_t kExceptionFltUnderflow = 0xC0000093u;
constexpr uint32_t kExceptionIntDivideByZero = 0xC0000094u;
constexpr uint32_t kExceptionIntOverflow = 0xC0000095u;
constexpr uint32_t kExceptionPrivInstruction = 0xC0000096u;
constexpr uint32_t kExceptionStackOverflow = 0xC00000FDu;
constexpr uint32_t kExceptionCpp = 0xE06D7363u; // a language exception that left guarded code

// "0xC0000005 (EXCEPTION_ACCESS_VIOLATION)" and so on; "UNKNOWN_EXCEPTION"
// for any other code.
const char* exceptionName(uint32_t code);

} // namespace orvane
