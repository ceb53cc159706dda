#pragma once
// Gives the document the older versions' converters (docmodel/KVDocConverters.h).

void InstallLegacyConverters();
