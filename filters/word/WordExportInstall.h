#pragma once
// Gives the document its Word export (docmodel/KVDocConverters.h).

void InstallWordExport();
