// KIV_EXPORT marks a module's entry points. On Windows the module's .def file lists the exports; elsewhere
// modules are built with hidden visibility and a version script, and the entry points must be visible.
#pragma once
#if defined(_WIN32)
#define KIV_EXPORT extern "C"
#else
#define KIV_EXPORT extern "C" __attribute__((visibility("default")))
#endif
