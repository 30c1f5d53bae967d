/* Compiles only while the Linux library's header declares exactly the stand-in's functions and
   pointer types: conflicting redeclarations are errors, and so are the checks below. */
#include "platform/smbus/smbus.h"
#include "platform/i2cbus/smbus.h"

_Static_assert(__builtin_types_compatible_p(__typeof__(&DetectSmbus), DetectSmbusFn), "DetectSmbus");
_Static_assert(__builtin_types_compatible_p(__typeof__(&ReadSmbus), ReadSmbusFn), "ReadSmbus");
_Static_assert(__builtin_types_compatible_p(__typeof__(&WriteSmbus), WriteSmbusFn), "WriteSmbus");
