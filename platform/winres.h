/* What a resource script needs of the platform: the resource compiler's constants. Both builds compile
   resource scripts with mingw-w64's windres, whose preprocessor finds this file from the top of the tree
   and Windows' resource headers among its own. */
#pragma once
#include <winresrc.h>
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
