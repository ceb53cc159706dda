#pragma once
// Gives the document its HWP 3.0 export (docmodel/KVDocConverters.h).

void InstallHwp3Export();
