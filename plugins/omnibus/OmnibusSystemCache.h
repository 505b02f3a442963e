// The system-layout cache of Cache and Restore System Staff Layout (OmnibusSystemCache.cpp).
#pragma once

// Whether the cache holds a layout for the current document and part.
bool OmnibusHasCachedLayout();
// Drops the cached layouts of documents that are no longer open; every call of the plug-in runs it.
void OmnibusForgetClosedDocuments();
