/* What a resource script needs of the platform: the resource compiler's constants. Resource scripts
   include this instead of the Windows header, so that the same .rc builds with windres on Windows and
   with the stand-in's resource reader elsewhere. */
#pragma once
#if defined(_WIN32)
#include <winresrc.h>
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#else
#include "platform/win32_constants.h"
#endif
