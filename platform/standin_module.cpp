// Compiled into every module built for the stand-in: the descriptor that the stand-in's loader looks up
// after it has opened the module. The resource bytes are generated at build time from the module's .rc
// (compiled by windres, embedded by kivrc).
#include "platform/standin_module.h"

#include "platform/export.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
extern const unsigned char kKivModuleResources[];
extern const std::size_t kKivModuleResourcesSize;

KIV_EXPORT const KivStandinModuleInfo KivStandinModule = {kKivStandinModuleAbi, &DllMain, kKivModuleResources,
                                                          kKivModuleResourcesSize};
